/*
 * Keeps one button per shower in a scroll view and turns a tap into a date change. updateMeteors
 * makes any missing buttons and fills them by index, so button i stands for shower i of the last
 * list. layoutSubviews then places them from left to right, and a tap reaches the weakly held
 * delegate through didTapOnButton.
 */
#include "meteors/screen/MeteorShowersUpcomingMajorShowersView.h"

#include "core/geo/ColorConstants.h"
#include "ui/UIColor.h"

namespace skyvela {

void MeteorShowersUpcomingMajorShowersView::setUp() {
    platform::View::setUp();
    scrollView_ = platform::ScrollView::create(bounds());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setBounces(true);
    addSubview(scrollView_);
    setBackgroundColor(platform::Color::clearColor());
    setClipsToBounds(true);
}

void MeteorShowersUpcomingMajorShowersView::appendButton() {
    auto button = MeteorShowerButton::create();
    std::weak_ptr<MeteorShowersUpcomingMajorShowersView> weak = sharedAs<MeteorShowersUpcomingMajorShowersView>();
    // The view owns the button and the button keeps this action, so capturing a strong pointer
    // would form a cycle and neither would be freed. The cast holds because the action is only
    // added to a MeteorShowerButton.
    button->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& c) {
        if (auto self = weak.lock()) self->didTapOnButton(static_cast<MeteorShowerButton&>(c));
    });
    buttons_.push_back(button);
    scrollView_->addSubview(button);
}

void MeteorShowersUpcomingMajorShowersView::addButtons(const std::vector<MeteorShowerPtr>& showers) {
    // The scroll view holds the buttons too, so clearing the vector alone would leave the old ones
    // on screen.
    for (const auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (std::size_t i = 0; i < showers.size(); ++i) appendButton();
    setNeedsLayout();
}

void MeteorShowersUpcomingMajorShowersView::updateMeteors(const std::vector<MeteorShowerPtr>& showers,
                                                          platform::Date currentDate,
                                                          const platform::DateFormatter& dateFormatter,
                                                          const MeteorShowerPtr& activeShowerPeak) {
    if (buttons_.empty()) addButtons(showers);
    while (buttons_.size() < showers.size()) appendButton();  // more showers than buttons
    for (std::size_t i = 0; i < showers.size(); ++i) {
        const MeteorShower& shower = *showers[i];
        const auto period = shower.currentOrNextPeakActivityPeriodFromDate(currentDate);
        // Compares pointers, not contents: the active shower must be the same object as the one in
        // the list. A null active shower leaves every title white.
        buttons_[i]->setTitleColor(activeShowerPeak == showers[i] ? uiColor(ColorConstants::skyvelaYellow())
                                                                  : platform::Color::whiteColor());
        buttons_[i]->configureWithShower(shower, period.get(), dateFormatter);
    }
    setNeedsLayout();
}

void MeteorShowersUpcomingMajorShowersView::didTapOnButton(MeteorShowerButton& sender) {
    scrollView_->setContentOffset({0, 0}, true);
    // The row scrolls back to its start on any tap, but a button whose mjd is zero or negative
    // reports no date.
    if (sender.mjd() > 0) {
        if (auto d = delegate_.lock()) d->didChangeToMjd(sender.mjd());
    }
}

void MeteorShowersUpcomingMajorShowersView::layoutSubviews() {
    scrollView_->setFrame(bounds());
    const double v = bounds().height();
    const platform::EdgeInsets insets = safeAreaInsets();
    const double n = static_cast<double>(buttons_.size());
    // There is a margin before each button and one after the last. Three buttons without insets
    // need 4 * 20 + 3 * 90 = 350.
    scrollView_->setContentSize({(n + 1) * margin + insets.left + insets.right + n * buttonWidth, v});
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame({insets.left + margin + static_cast<double>(i) * (margin + buttonWidth), margin,
                               buttonWidth, v - 2 * margin});
    }
}

}  // namespace skyvela
