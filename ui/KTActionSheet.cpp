#include "ui/KTActionSheet.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace skyvela {

using platform::Color;
using platform::Rect;

namespace {
constexpr double kButtonHeight = 47;
constexpr double kAnimation = 0.2;
const Color kTitleGrey = Color::rgb(181, 181, 181);
}  // namespace

// --- Background window -----------------------------------------------------------------------------

std::shared_ptr<KTActionBackground> KTActionBackground::create() {
    return platform::makeShared<KTActionBackground>(platform::Screen::main().bounds());
}

void KTActionBackground::setUp() {
    Window::setUp();
    setWindowLevel(kWindowLevelStatusBar);
    setHidden(true);
    setUserInteractionEnabled(false);
    setBackgroundColor(Color::rgb(43, 43, 43, 0.8));
}

void KTActionBackground::addToMainWindow(const std::shared_ptr<platform::View>& view) {
    if (isHidden()) {
        setAlpha(0);
        setHidden(false);
    }
    setUserInteractionEnabled(true);
    if (!subviews().empty()) subviews().back()->setUserInteractionEnabled(false);
    addSubview(view);
}

void KTActionBackground::layoutSubviews() {
    Window::layoutSubviews();
    if (bounds().size == placedFor_) return;
    placedFor_ = bounds().size;
    for (const auto& sub : subviews())
        if (auto* sheet = dynamic_cast<KTActionSheet*>(sub.get())) sheet->placeIn(bounds());
}

void KTActionBackground::reduceAlphaIfEmpty() {
    const auto& subs = subviews();
    const bool last = subs.size() == 1 ||
                      (subs.size() == 2 && dynamic_cast<platform::ImageView*>(subs.front().get()) != nullptr);
    if (!last) return;
    setAlpha(0);
    setUserInteractionEnabled(false);
}

void KTActionBackground::removeView(platform::View* view) {
    if (view) view->removeFromSuperview();
    if (!subviews().empty() && dynamic_cast<platform::ImageView*>(subviews().back().get()))
        subviews().back()->removeFromSuperview();
    if (!subviews().empty()) {
        subviews().back()->setUserInteractionEnabled(true);
    } else {
        setHidden(true);
        setUserInteractionEnabled(false);
    }
}

// --- Button ----------------------------------------------------------------------------------------

std::shared_ptr<KTActionSheetButton> KTActionSheetButton::create(Rect frame) {
    return platform::makeShared<KTActionSheetButton>(frame);
}

void KTActionSheetButton::setUp() {
    Button::setUp();
    titleLabel()->setFont(platform::Font::boldSystemFont(18));
    setTitleColor(kTitleGrey);
    setTitleColor(kTitleGrey, platform::ControlState::Highlighted);
    titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
    titleLabel()->setMinimumScaleFactor(14.0 / 18.0);
    setTitleEdgeInsets({0, 8, 0, 8});
    setBackgroundColor(Color::clearColor());
}

void KTActionSheetButton::setHighlighted(bool h) {
    Button::setHighlighted(h);
    setNeedsDisplay();
}

void KTActionSheetButton::layoutSubviews() {
    Button::layoutSubviews();
    // The title takes the whole width but 8 points each side, shrinking to fit there.
    titleLabel()->setFrame(bounds().inset({0, 8, 0, 8}));
}

void KTActionSheetButton::draw(platform::GraphicsContext& ctx, const Rect& rect) {
    const Rect b = bounds();
    const platform::Size r{2, 2};
    platform::Path outline = [&] {
        switch (borderStyle) {
            case Square: return platform::Path::rect(b);
            case RoundedTop: return platform::Path::roundedRect(b, platform::RectCorner::TopLeft | platform::RectCorner::TopRight, r);
            case RoundedBottom:
                return platform::Path::roundedRect(b, platform::RectCorner::BottomLeft | platform::RectCorner::BottomRight, r);
            default: return platform::Path::roundedRect(b, 2);
        }
    }();
    ctx.saveGState();
    ctx.clipToPath(outline);
    const char* tile = type == KTActionSheetButtonItem::Cancel        ? "actionButtonCancel"
                       : type == KTActionSheetButtonItem::Destructive ? "actionButtonDestructive"
                                                                      : "actionButtonNormal";
    if (auto image = platform::Image::named(tile)) ctx.drawTiledImage(*image, b);
    // Inner bevel: a 2-point ring inside the outline, light at the top fading to a faint shade.
    ctx.saveGState();
    platform::Path ring = outline;
    ring.addRect(b.insetBy(2, 2));
    ctx.clipToPath(ring, true);
    platform::Gradient g{{Color(1, 1, 1, 0.2), Color(0, 0, 0, 0.1), Color(0, 0, 0, 0.1)},
                         {0, b.height() > 0 ? 1 / b.height() : 0, 1}};
    ctx.drawLinearGradient(g, {0, 1}, {0, b.height() - 1});
    ctx.restoreGState();
    ctx.restoreGState();

    platform::Path edge = outline;
    edge.lineWidth = 2;
    ctx.setStrokeColor(Color::blackColor());
    ctx.stroke(edge);
    if (isHighlighted()) {
        ctx.setFillColor(Color(0, 0, 0, 0.4));
        ctx.fillRect(b);
    }
    Button::draw(ctx, rect);
}

// --- Sheet -----------------------------------------------------------------------------------------

std::shared_ptr<KTActionSheet> makeActionSheet(std::optional<std::string> title) {
    auto background = KTActionBackground::create();
    auto sheet = platform::makeShared<KTActionSheet>(background->bounds(), std::move(title));
    sheet->background_ = background;
    return sheet;
}

std::shared_ptr<KTActionSheet> KTActionSheet::create(std::optional<std::string> title) {
    return makeActionSheet(std::move(title));
}

void KTActionSheet::addButtonWithTitle(const std::string& title, std::function<void()> block) {
    addButtonWithTitle(title, -1, std::move(block));
}

void KTActionSheet::addButtonWithTitle(const std::string& title, long index, std::function<void()> block) {
    KTActionSheetButtonItem item{std::move(block), title, KTActionSheetButtonItem::Normal};
    if (index < 0 || static_cast<std::size_t>(index) >= normalButtons_.size()) normalButtons_.push_back(std::move(item));
    else normalButtons_.insert(normalButtons_.begin() + index, std::move(item));
}

void KTActionSheet::setDestructiveButtonWithTitle(const std::string& title, std::function<void()> block) {
    destructiveButton_ = KTActionSheetButtonItem{std::move(block), title, KTActionSheetButtonItem::Destructive};
}

void KTActionSheet::setCancelButtonWithTitle(const std::string& title, std::function<void()> block) {
    cancelButton_ = KTActionSheetButtonItem{std::move(block), title, KTActionSheetButtonItem::Cancel};
}

void KTActionSheet::showInView(platform::View*) {
    buttonItems_ = normalButtons_;
    if (destructiveButton_) buttonItems_.push_back(*destructiveButton_);
    if (cancelButton_) buttonItems_.push_back(*cancelButton_);
    for (const auto& sub : std::vector<std::shared_ptr<View>>(subviews())) sub->removeFromSuperview();

    const double W = background_->bounds().width(), H = background_->bounds().height();
    const double n = static_cast<double>(buttonItems_.size());
    double t = 0, height = kButtonHeight * n;
    if (title_) {
        t = std::ceil(platform::measureText(*title_, platform::Font::systemFont(15), bounds().width()).height);
        height += t + 35;
    }
    panelHeight_ = height;
    setFrame({26, ((H - 68 - 26) - height) / 2 + 68, W - 52, height});
    const double panelW = W - 52;
    if (title_) {
        titleLabel_ = platform::Label::create(Rect{35, 0, panelW - 70, t});
        titleLabel_->setText(*title_);
        titleLabel_->setFont(platform::Font::systemFont(15));
        titleLabel_->setNumberOfLines(0);
        titleLabel_->setLineBreakMode(platform::LineBreakMode::WordWrap);
        titleLabel_->setTextColor(kTitleGrey);
        titleLabel_->setBackgroundColor(Color::clearColor());
        titleLabel_->setTextAlignment(platform::TextAlignment::Center);
        titleLabel_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
        addSubview(titleLabel_);
    }
    double y = title_ ? t + 35 : 0;
    std::weak_ptr<KTActionSheet> weak = std::static_pointer_cast<KTActionSheet>(shared_from_this());
    for (std::size_t i = 0; i < buttonItems_.size(); ++i) {
        auto button = KTActionSheetButton::create({0, y, panelW, kButtonHeight});
        button->setTag(static_cast<long>(i));
        button->type = buttonItems_[i].type;
        button->borderStyle = i == 0 ? KTActionSheetButton::RoundedTop
                              : (i + 1 == buttonItems_.size()) ? KTActionSheetButton::RoundedBottom
                                                               : KTActionSheetButton::Square;
        button->setTitle(buttonItems_[i].title);
        button->setAccessibilityLabel(buttonItems_[i].title);
        button->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
        // Escape takes the sheet's cancel button, as on any screen.
        if (button->type == KTActionSheetButtonItem::Cancel) button->setBackControlRole(platform::BackControlRole::Cancel);
        button->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& c) {
            if (auto self = weak.lock()) self->buttonClicked(static_cast<platform::Button&>(c));
        });
        addSubview(button);
        y += kButtonHeight;
    }

    const platform::Point finalCenter = center();
    setCenter({finalCenter.x, finalCenter.y + height / 2});
    background_->addToMainWindow(sharedAs<KTActionSheet>());
    auto background = background_;
    auto self = sharedAs<KTActionSheet>();
    platform::AnimationOptions options;
    options.curve = platform::AnimationCurve::EaseOut;
    platform::View::animate(kAnimation, 0, options, [self, background, finalCenter] {
        self->setCenter({background->bounds().width() / 2, finalCenter.y});
        background->setAlpha(1);
    });
}

void KTActionSheet::placeIn(const Rect& area) {
    const double W = area.width(), H = area.height();
    setFrame({area.x() + 26, area.y() + ((H - 68 - 26) - panelHeight_) / 2 + 68, W - 52, panelHeight_});
}

void KTActionSheet::buttonClicked(platform::Button& button) { dismissWithClickedButtonIndex(button.tag(), true); }

void KTActionSheet::dismissWithClickedButtonIndex(long index, bool animated) {
    auto keep = sharedAs<KTActionSheet>();
    if (index >= 0 && static_cast<std::size_t>(index) < buttonItems_.size())
        if (auto block = buttonItems_[index].block) block();
    auto background = background_;
    if (!animated) {
        background->removeView(this);
        return;
    }
    platform::AnimationOptions options;
    options.curve = platform::AnimationCurve::EaseIn;
    const double drop = bounds().height() / 2;
    platform::View::animate(
        kAnimation, 0, options,
        [keep, background, drop] {
            keep->setCenter({keep->center().x, keep->center().y + drop});
            background->reduceAlphaIfEmpty();
        },
        [keep, background](bool) { background->removeView(keep.get()); });
}

}  // namespace skyvela
