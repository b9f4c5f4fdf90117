#include "ui/ProgressHUD.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/MainClock.h"

namespace skyvela {

using platform::Rect;

std::shared_ptr<ProgressHUD> ProgressHUD::create(const std::shared_ptr<platform::View>& view) {
    auto hud = platform::makeShared<ProgressHUD>(view ? view->bounds() : Rect{});
    hud->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    hud->setHidden(true);
    if (view) view->addSubview(hud);
    return hud;
}

ProgressHUD::~ProgressHUD() { platform::main_clock::cancel(this); }

void ProgressHUD::setUp() {
    setBackgroundColor(platform::Color::clearColor());
    spinner_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Large);
    spinner_->setColor(platform::Color::whiteColor());
    addSubview(spinner_);
    label_ = platform::Label::create();
    label_->setTextColor(platform::Color::whiteColor());
    label_->setFont(platform::Font::boldSystemFont(16));
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setNumberOfLines(0);
    addSubview(label_);
}

void ProgressHUD::setMode(Mode m) {
    mode_ = m;
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setLabelText(const std::string& text) {
    label_->setText(text);
    setNeedsLayout();
}

void ProgressHUD::setProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressHUD::setCustomView(std::shared_ptr<platform::View> view) {
    if (customView_) customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_) addSubview(customView_);
    setNeedsLayout();
}

Rect ProgressHUD::boxRect() const {
    const double maxWidth = std::max(minSize_.width, bounds().size.width - 80);
    const platform::Size text = label_->text().empty()
                                    ? platform::Size{0, 0}
                                    : platform::measureText(label_->text(), label_->font(), maxWidth - 40);
    const double w = std::max(minSize_.width, std::ceil(text.width) + 40);
    const double h = std::max(minSize_.height, 37 + 20 + std::ceil(text.height) + 40);
    return {std::round((bounds().size.width - w) / 2), std::round((bounds().size.height - h) / 2), w, h};
}

void ProgressHUD::layoutSubviews() {
    const Rect box = boxRect();
    const bool hasText = !label_->text().empty();
    const double indicatorTop = box.origin.y + (hasText ? 20 : (box.size.height - 37) / 2);
    const Rect indicator{box.center().x - 18.5, indicatorTop, 37, 37};
    spinner_->setFrame(indicator);
    spinner_->setHidden(mode_ != Mode::Indeterminate);
    if (mode_ == Mode::Indeterminate) spinner_->startAnimating();
    if (customView_) {
        const platform::Size s = customView_->bounds().size.width > 0 ? customView_->bounds().size
                                                                      : customView_->sizeThatFits({37, 37});
        const platform::Size size = s.width > 0 && s.height > 0 ? s : platform::Size{37, 37};
        customView_->setFrame({box.center().x - size.width / 2, indicator.center().y - size.height / 2, size.width, size.height});
        customView_->setHidden(mode_ != Mode::CustomView);
    }
    const double textTop = mode_ == Mode::Text ? box.origin.y + 20 : indicator.origin.y + 37 + 12;
    label_->setFrame({box.origin.x + 20, textTop, box.size.width - 40, box.origin.y + box.size.height - 16 - textTop});
    label_->setHidden(!hasText);
}

void ProgressHUD::draw(platform::GraphicsContext& ctx, const Rect&) {
    const Rect box = boxRect();
    ctx.setFillColor(platform::Color(0, 0, 0, 0.8));
    ctx.beginPath();
    ctx.addPath(platform::Path::roundedRect(box, 10));
    ctx.fillPath();
    if (mode_ == Mode::Determinate) {
        const bool hasText = !label_->text().empty();
        const platform::Point c{box.center().x, box.origin.y + (hasText ? 20 : (box.size.height - 37) / 2) + 18.5};
        ctx.setStrokeColor(platform::Color::whiteColor());
        ctx.setLineWidth(2);
        ctx.beginPath();
        ctx.addArc(c, 17, 0, 2 * M_PI, false);
        ctx.strokePath();
        ctx.setFillColor(platform::Color::whiteColor());
        ctx.beginPath();
        ctx.moveTo(c);
        ctx.addArc(c, 14, -M_PI / 2, -M_PI / 2 + 2 * M_PI * progress_, false);
        ctx.closePath();
        ctx.fillPath();
    }
}

void ProgressHUD::show(bool animated) {
    platform::main_clock::cancel(this);
    showing_ = true;
    shownAt_ = platform::main_clock::now();
    setHidden(false);
    if (auto parent = superview()) setFrame(parent->bounds());
    setNeedsLayout();
    if (animated) {
        setAlpha(0);
        platform::View::animate(0.3, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressHUD::hide(bool animated) { hide(animated, 0); }

void ProgressHUD::hide(bool animated, double afterDelay) {
    platform::main_clock::cancel(this);
    const double shownFor = platform::main_clock::now() - shownAt_;
    const double wait = std::max(afterDelay, showing_ ? minShowTime_ - shownFor : 0.0);
    if (wait <= 0) {
        finishHide(animated);
        return;
    }
    auto self = sharedAs<ProgressHUD>();
    platform::main_clock::after(this, wait, [self, animated] { self->finishHide(animated); });
}

void ProgressHUD::finishHide(bool animated) {
    showing_ = false;
    auto self = sharedAs<ProgressHUD>();
    auto done = [self](bool) {
        if (self->showing_) return;
        self->setHidden(true);
        self->removeFromSuperview();
    };
    if (animated) platform::View::animate(0.3, [self] { self->setAlpha(0); }, done);
    else done(true);
}

}  // namespace skyvela
