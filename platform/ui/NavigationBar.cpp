#include "platform/ui/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item, const Color& tint,
                                      std::optional<Color> titleColor) {
    if (item->customView()) {
        item->barView = item->customView();
        return item->customView();
    }
    auto b = Button::create(ButtonType::System);
    b->setTintColor(item->tintColor().value_or(tint));
    if (item->image()) b->setImage(item->image());
    else b->setTitle(item->displayTitle());
    if (titleColor && !item->tintColor()) b->setTitleColor(*titleColor);
    if (item->style() == BarButtonItemStyle::Done) b->titleLabel()->setFont(Font::boldSystemFont(17));
    b->setEnabled(item->isEnabled());
    b->setBackControlRole(item->backControlRole());
    b->setContentEdgeInsets({0, 8, 0, 8});
    std::weak_ptr<BarButtonItem> weak = item;
    b->addAction(ControlEvents::TouchUpInside, [weak](Control&) {
        if (auto i = weak.lock()) i->performAction();
    });
    Size s = b->sizeThatFits({});
    double w = item->width() > 0 ? item->width() : std::max(s.width, 30.0);
    b->setFrame({0, 0, w, 44});
    item->barView = b;
    return b;
}

void NavigationBar::setUp() {
    View::setUp();
    title_ = Label::create();
    title_->setTextAlignment(TextAlignment::Center);
    // A long title between the items (a phone's back button and a tool) shrinks a little to show
    // whole before it is cut.
    title_->setAdjustsFontSizeToFitWidth(true);
    title_->setMinimumScaleFactor(0.7);
    addSubview(title_);
    back_ = Button::create(ButtonType::System);
    back_->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    back_->setContentEdgeInsets({0, 8, 0, 8});
    std::weak_ptr<NavigationBar> weak = sharedAs<NavigationBar>();
    back_->addAction(ControlEvents::TouchUpInside, [weak](Control&) {
        if (auto b = weak.lock(); b && b->onBack) b->onBack();
    });
    back_->setHidden(true);
    back_->setBackControlRole(BackControlRole::Back);
    addSubview(back_);
}

std::optional<Color> NavigationBar::barTintColor() const {
    if (barTint_) return barTint_;
    return Appearance::navigationBarValue(inNavigationController_, &NavigationBarAppearance::barTintColor);
}

Color NavigationBar::titleColor() const {
    if (titleColor_) return *titleColor_;
    return Appearance::navigationBarValue(inNavigationController_, &NavigationBarAppearance::titleTextColor)
        .value_or(Color::labelColor());
}

BarStyle NavigationBar::barStyle() const {
    if (barStyle_) return *barStyle_;
    return Appearance::navigationBarValue(inNavigationController_, &NavigationBarAppearance::barStyle)
        .value_or(BarStyle::Default);
}

bool NavigationBar::isTranslucent() const {
    if (translucent_) return *translucent_;
    return Appearance::navigationBarValue(inNavigationController_, &NavigationBarAppearance::translucent).value_or(true);
}

std::shared_ptr<Image> NavigationBar::backgroundImage() const {
    if (backgroundImage_) return backgroundImage_;
    const auto& inner = Appearance::navigationBarInNavigationController().backgroundImage;
    return inNavigationController_ && inner ? inner : Appearance::navigationBar().backgroundImage;
}

std::shared_ptr<Image> NavigationBar::shadowImage() const {
    if (shadowImage_) return shadowImage_;
    const auto& inner = Appearance::navigationBarInNavigationController().shadowImage;
    return inNavigationController_ && inner ? inner : Appearance::navigationBar().shadowImage;
}

std::optional<Color> NavigationBar::appearanceTintColor() const {
    return Appearance::navigationBarValue(inNavigationController_, &NavigationBarAppearance::tintColor);
}

void NavigationBar::show(NavigationItem* item, std::optional<std::string> backTitle) {
    for (auto& v : leftViews_) v->removeFromSuperview();
    for (auto& v : rightViews_) v->removeFromSuperview();
    for (auto& i : shownItems_) i->onChange = nullptr;
    if (titleView_) titleView_->removeFromSuperview();
    leftViews_.clear();
    rightViews_.clear();
    shownItems_.clear();
    titleView_.reset();
    item_ = item;
    if (!item) {
        title_->setText("");
        back_->setHidden(true);
        return;
    }
    std::weak_ptr<NavigationBar> weak = sharedAs<NavigationBar>();
    auto refresh = [weak, backTitle] {
        if (auto b = weak.lock()) b->show(b->item_, backTitle);
    };
    item->onChange = refresh;
    title_->setText(item->title());
    title_->setFont(titleFont_);
    title_->setTextColor(titleColor());
    const Color itemTint = Appearance::barButtonItemTintColor(true, tintColor());
    const std::optional<Color> itemTitle = Appearance::barButtonItemTitleTextColor(true);
    back_->setTintColor(itemTint);
    if (itemTitle) back_->setTitleColor(*itemTitle);
    if (item->titleView()) {
        titleView_ = item->titleView();
        addSubview(titleView_);
    }
    for (auto& i : item->leftBarButtonItems()) {
        auto v = makeBarItemView(i, itemTint, itemTitle);
        addSubview(v);
        leftViews_.push_back(v);
        i->onChange = refresh;
        shownItems_.push_back(i);
    }
    for (auto& i : item->rightBarButtonItems()) {
        auto v = makeBarItemView(i, itemTint, itemTitle);
        addSubview(v);
        rightViews_.push_back(v);
        i->onChange = refresh;
        shownItems_.push_back(i);
    }
    bool showBack = backTitle && leftViews_.empty() && !item->hidesBackButton();
    back_->setHidden(!showBack);
    if (showBack) back_->setTitle("\u2039 " + *backTitle);
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    Rect b = bounds();
    double h = b.height();
    // The items keep clear of the notch and the rounded corners of a phone turned on its side.
    const EdgeInsets safe = safeAreaInsets();
    double left = safe.left + 8, right = b.width() - safe.right - 8;
    if (!back_->isHidden()) {
        Size s = back_->sizeThatFits({});
        double w = std::min(s.width, b.width() / 3);
        back_->setFrame({safe.left, 0, w, h});
        left = safe.left + w;
    }
    for (auto& v : leftViews_) {
        Size s = v->frame().size;
        v->setFrame({left, (h - std::min(s.height, h)) / 2, s.width, std::min(s.height, h)});
        left += s.width;
    }
    for (auto& v : rightViews_) {
        Size s = v->frame().size;
        right -= s.width;
        v->setFrame({right, (h - std::min(s.height, h)) / 2, s.width, std::min(s.height, h)});
    }
    double room = std::max(0.0, std::min(b.width() / 2 - left, right - b.width() / 2)) * 2;
    if (titleView_) {
        Size s = titleView_->frame().size;
        double w = std::min(s.width, std::max(room, right - left));
        titleView_->setFrame({(b.width() - w) / 2, (h - s.height) / 2, w, s.height});
    }
    // Centred when it fits between the bar's items so; otherwise it moves off the centre into the
    // room between them before it is cut.
    const double between = std::max(right - left, 0.0);
    const double wanted = title_->text().empty() ? 0.0 : std::ceil(title_->intrinsicContentSize().width);
    double tw = std::max(room, 0.0);
    double tx = (b.width() - tw) / 2;
    if (wanted > tw && between > tw) {
        tw = std::min(wanted, between);
        tx = std::clamp((b.width() - tw) / 2, left, right - tw);
    }
    title_->setFrame({tx, 0, tw, h});
    title_->setHidden(static_cast<bool>(titleView_));
}

void NavigationBar::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    const Rect full{b.x(), b.y() - extendedTop_, b.width(), b.height() + extendedTop_};
    const std::optional<Color> tint = barTintColor();
    const bool black = barStyle() == BarStyle::Black;
    ctx.setFillColor(tint.value_or(black ? Color::rgb(22, 22, 22) : Color::barBackgroundColor()));
    ctx.fillRect(full);
    if (auto image = backgroundImage()) ctx.drawImage(*image, full);
    auto shadow = shadowImage();
    if (!shadow) {
        ctx.setFillColor(Color::separatorColor());
        ctx.fillRect({b.x(), b.maxY() - 0.5, b.width(), 0.5});
    } else if (shadow->size().width > 0 && shadow->size().height > 0) {
        ctx.drawImage(*shadow, {b.x(), b.maxY(), b.width(), shadow->size().height});
    }
}

}  // namespace platform
