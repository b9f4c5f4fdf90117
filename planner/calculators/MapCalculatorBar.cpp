/*
 * Builds the bar's container and buttons, shares out its width, draws its separators and outline,
 * and passes taps to the delegate. initWithButtons makes the bar first and fills it afterwards,
 * because wiring a button needs a bar that a shared_ptr already owns. layoutSubviews and draw both
 * divide containerWidth by the number of buttons, so separators and buttons stay aligned. The
 * enabled flag picks which content is laid out: the buttons, or the explanation text.
 */
#include "planner/calculators/MapCalculatorBar.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
platform::Color tintedBackground() {
    return uiColor(ColorConstants::colorByChangingAlphaTo(ColorConstants::menuBackgroundColor(), 0.8));
}
}  // namespace

std::shared_ptr<MapCalculatorBar> MapCalculatorBar::initWithButtons(std::vector<std::shared_ptr<MapCalculatorButton>> buttons,
                                                                     platform::Rect frame) {
    auto bar = platform::makeShared<MapCalculatorBar>(frame);
    bar->setUpBar(std::move(buttons));
    return bar;
}

std::shared_ptr<MapCalculatorBar> MapCalculatorBar::create(platform::Rect frame) { return initWithButtons({}, frame); }

// The children are left to setUpBar, which initWithButtons calls once it has the buttons to hand
// over.
void MapCalculatorBar::setUp() { Control::setUp(); }

void MapCalculatorBar::setUpBar(std::vector<std::shared_ptr<MapCalculatorButton>> buttons) {
    setBackgroundColor(platform::Color::clearColor());
    container_ = platform::View::create();
    container_->setCornerRadius(cornerRadius_);
    container_->setBackgroundColor(tintedBackground());
    // Clipping cuts the square corners of the outer buttons, and their highlight colour, to the
    // rounded shape.
    container_->setClipsToBounds(true);
    addSubview(container_);
    if (!buttons.empty()) {
        buttons_ = std::move(buttons);
        for (const auto& b : buttons_) {
            wireButton(b);
            container_->addSubview(b);
        }
    }
    setClipsToBounds(true);
}

void MapCalculatorBar::wireButton(const std::shared_ptr<MapCalculatorButton>& button) {
    // The bar owns the button and the button owns this action, so a strong pointer here would keep
    // both alive for ever.
    std::weak_ptr<MapCalculatorBar> weak = std::static_pointer_cast<MapCalculatorBar>(shared_from_this());
    button->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& sender) {
        if (auto bar = weak.lock()) bar->didTapOnButton(sender);
    });
}

void MapCalculatorBar::addButton(const std::shared_ptr<MapCalculatorButton>& button) {
    buttons_.push_back(button);
    wireButton(button);
    addSubview(button);
    setNeedsLayout();
}

// A linear search in list order, so with duplicate identifiers the earlier button hides the later
// one.
std::shared_ptr<MapCalculatorButton> MapCalculatorBar::buttonWithId(long id) const {
    for (const auto& b : buttons_)
        if (b->buttonId() == id) return b;
    return nullptr;
}

void MapCalculatorBar::didTapOnButton(platform::Control& sender) {
    auto d = delegate();
    // The action passes a plain Control. A sender of another type, or a delegate that has gone,
    // makes the tap do nothing.
    auto* button = dynamic_cast<MapCalculatorButton*>(&sender);
    if (d && button) d->didTapBarButton(*button);
}

void MapCalculatorBar::didTapOnResultsButton(platform::Control& sender) {
    auto d = delegate();
    auto* button = dynamic_cast<MapCalculatorResultsButton*>(&sender);
    if (d && button) d->didTapResultsButton(*button);
}

void MapCalculatorBar::setInDroneMode(bool drone) {
    inDroneMode_ = drone;
    // Drone mode clears only the container's fill; draw does not look at the mode, so separators
    // and outline remain.
    if (container_) container_->setBackgroundColor(drone ? platform::Color::clearColor() : tintedBackground());
}

void MapCalculatorBar::setShowResultsButton(bool show) {
    showResultsButton_ = show;
    // The button is made only on a change from absent to present. Repeated calls with the same
    // value keep the existing button and its single action, and just lay the bar out again.
    if (show && !resultsButton_) {
        resultsButton_ = MapCalculatorResultsButton::create({0, 0, 24, 24});
        std::weak_ptr<MapCalculatorBar> weak = std::static_pointer_cast<MapCalculatorBar>(shared_from_this());
        resultsButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& sender) {
            if (auto bar = weak.lock()) bar->didTapOnResultsButton(sender);
        });
        addSubview(resultsButton_);
    } else if (!show && resultsButton_) {
        resultsButton_->removeFromSuperview();
        resultsButton_.reset();
    }
    setNeedsLayout();
    // The container changes width by kResultsButtonSpace, and laying out at once gives callers the
    // new frames on return.
    layoutIfNeeded();
}

void MapCalculatorBar::setIsBarEnabled(bool enabled) {
    isBarEnabled_ = enabled;
    if (enabled)
        enableBar();
    else
        disableBar();
}

void MapCalculatorBar::enableBar() {
    if (disableTextView_) {
        // The text view is dropped, not hidden, so the next disableBar builds a new one from the
        // current disableText_.
        disableTextView_->removeFromSuperview();
        disableTextView_.reset();
    }
    for (const auto& b : buttons_) b->setHidden(false);
    if (resultsButton_) resultsButton_->setHidden(false);
    setNeedsLayout();
    setNeedsDisplay();
}

void MapCalculatorBar::disableBar() {
    // disableText_ is read only while the view is being made, so setDisableText must come before
    // the bar is disabled. Disabling twice keeps the first text view.
    if (!disableTextView_) {
        disableTextView_ = platform::TextView::create(bounds());
        disableTextView_->setBackgroundColor(platform::Color::clearColor());
        disableTextView_->setText(disableText_);
        disableTextView_->setTextColor(platform::Color::whiteColor());
        disableTextView_->setTextAlignment(platform::TextAlignment::Center);
        disableTextView_->setEditable(false);
        disableTextView_->setUserInteractionEnabled(false);
        if (container_) container_->addSubview(disableTextView_);
    }
    for (const auto& b : buttons_) b->setHidden(true);
    if (resultsButton_) resultsButton_->setHidden(true);
    setNeedsLayout();
    setNeedsDisplay();
}

void MapCalculatorBar::updateRoundedRectangle() {
    if (!container_) return;
    const auto b = container_->bounds();
    // An empty container leaves the previous path as it was.
    if (b.size.width <= 0 || b.size.height <= 0) return;
    // Half a unit inward keeps the outer half of a one-unit stroke within the bounds instead of
    // clipping it away.
    roundedRectangle_ = platform::Path::roundedRect(b.inset({0.5, 0.5, 0.5, 0.5}), cornerRadius_);
}

void MapCalculatorBar::setFrame(const platform::Rect& frame) {
    Control::setFrame(frame);
    // The path follows the container, which gets its new size in layoutSubviews; that method
    // therefore updates the path once more.
    updateRoundedRectangle();
}

double MapCalculatorBar::containerWidth() const {
    const double w = bounds().size.width;
    // The space is held back by the flag and not by the button's existence. A bar 335 wide gives
    // its container 300 when results are shown, and 335 otherwise.
    return showResultsButton_ ? w - kResultsButtonSpace : w;
}

void MapCalculatorBar::layoutSubviews() {
    const double W = bounds().size.width, H = bounds().size.height;
    const double C = containerWidth();
    if (container_) container_->setFrame({0, 0, C, H});
    updateRoundedRectangle();
    if (isBarEnabled_) {
        // With C = 300 and five buttons each is 60 wide, at x = 0, 60, 120, 180 and 240. With no
        // buttons the loop never runs, so nothing is divided by zero.
        const double n = static_cast<double>(buttons_.size());
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->setFrame({static_cast<double>(i) * C / n, 0, C / n, H});
        if (resultsButton_) {
            const auto s = resultsButton_->bounds().size;
            // Placed against the bar's right edge, outside the container: a 24-wide button in a
            // bar 335 wide starts at x = 311.
            resultsButton_->setFrame({W - s.width, (H - s.height) / 2, s.width, s.height});
        }
    } else if (disableTextView_) {
        // The text is capped in width and centred in both directions: with C = 400, T is 300 and x
        // is 50. Its height is measured at that capped width, since wrapping depends on it.
        const double T = std::min(C, kMaxDisableTextWidth);
        const double height = disableTextView_->sizeThatFits({T, H}).height;
        disableTextView_->setFrame({(C - T) / 2, (H - height) / 2, T, height});
    }
}

void MapCalculatorBar::draw(platform::GraphicsContext& context, const platform::Rect& rect) {
    Control::draw(context, rect);
    if (!isBarEnabled_) return;
    context.setStrokeColor(uiColor(ColorConstants::menuBackgroundColor()));
    const double C = containerWidth(), H = bounds().size.height;
    const std::size_t n = buttons_.size();
    // Starting at 1 draws lines only between neighbours: five buttons get four lines, and one
    // button or none gets no line.
    for (std::size_t k = 1; k < n; ++k) {
        const double x = static_cast<double>(k) * C / static_cast<double>(n);
        context.strokeLine({x, 0}, {x, H});
    }
    if (roundedRectangle_) context.stroke(*roundedRectangle_);
}

}  // namespace skyvela
