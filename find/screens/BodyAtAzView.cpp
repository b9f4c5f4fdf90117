/*
 * Builds the page for choosing an azimuth: a fixed-height table on top and, below it, one input
 * page over a tab bar. The map container is created once and stays in place, while another input
 * is laid over it by showTabView() and taken away again by removeCurrentTab().
 * currentAzimuthTabView_ records which of them is in front, and layoutSubviews() gives that page
 * and the map the same frame before telling the delegate.
 */
#include "find/screens/BodyAtAzView.h"

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/sensors/MotionSource.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<BodyAtAzView> BodyAtAzView::initWithBody(int body, platform::Rect frame) {
    return platform::makeShared<BodyAtAzView>(frame, body);
}

bool BodyAtAzView::headingAvailable() {
    auto source = platform::MotionSource::shared();
    return source && source->isHeadingAvailable();
}

bool BodyAtAzView::motionAvailable() {
    auto source = platform::MotionSource::shared();
    return source && (source->isGyroAvailable() || source->isAccelerometerAvailable());
}

void BodyAtAzView::setUp() {
    platform::View::setUp();
    tableView_ = SVTableView::create({0, 0, frame().size.width, kTableHeight});
    tableView_->setSeparatorColor(uiColor(ColorConstants::panelColor()));
    tableView_->setBounces(false);
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    addSubview(tableView_);
    azimuthView_ = platform::View::create();
    addSubview(azimuthView_);
    mapViewContainer_ = platform::View::create();
    mapViewContainer_->setClipsToBounds(true);
    azimuthView_->addSubview(mapViewContainer_);
    currentAzimuthTabView_ = mapViewContainer_;
    createAzimuthTabBar();
}

void BodyAtAzView::createAzimuthTabBar() {
    tabBar_ = SVTabBar::create();
    std::vector<std::shared_ptr<SVTabBarItem>> items;
    items.push_back(SVTabBarItem::create("tabAzimuth2D", kTab2D, platform::localizedString("ephemeris_find_2d", "Ephemeris")));
    // The AR tab needs a heading as well as motion, so a device with motion sensors but no heading
    // gets just 2D and Numeric. Their tags stay 0 and 3, so a tab is to be told by its tag and not
    // by its position.
    if (headingAvailable()) {
        items.push_back(
            SVTabBarItem::create("tabCompass", kTabCompass, platform::localizedString("ephemeris_find_compass", "Ephemeris")));
        if (motionAvailable())
            items.push_back(SVTabBarItem::create("tabAR", kTabAR, platform::localizedString("tab_ar", "Common")));
    }
    items.push_back(
        SVTabBarItem::create("tabNumeric", kTabNumeric, platform::localizedString("ephemeris_find_numeric", "Ephemeris")));
    tabBar_->setItems(items);
    tabBar_->setActiveItem(items.front());
    azimuthView_->addSubview(tabBar_);
}

// The page shown before is not removed here, and its pointer is overwritten, so removeCurrentTab()
// has to come first when another input is in front. A null view leaves everything as it was.
void BodyAtAzView::showTabView(const std::shared_ptr<platform::View>& view) {
    if (!view) return;
    view->setFrame(mapViewContainer_->frame());
    azimuthView_->insertSubviewBelow(view, tabBar_.get());
    currentAzimuthTabView_ = view;
    setNeedsDisplay();
    setNeedsLayout();
    layoutIfNeeded();
}

void BodyAtAzView::removeCurrentTab() {
    // The map container is skipped because it must stay in the hierarchy for later use.
    if (currentAzimuthTabView_ && currentAzimuthTabView_ != mapViewContainer_) currentAzimuthTabView_->removeFromSuperview();
    currentAzimuthTabView_ = mapViewContainer_;
}

void BodyAtAzView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double w = bounds().size.width, h = bounds().size.height;
    tableView_->setFrame({0, 0, w, kTableHeight});
    // At a height of 600 the azimuth page gets 600 - 128 = 472; a view shorter than the table
    // gives 0 rather than a negative height.
    azimuthView_->setFrame({0, kTableHeight, w, std::max(0.0, h - kTableHeight)});
    const double ah = azimuthView_->bounds().size.height;
    const double barHeight = SVTabBar::defaultHeight();
    tabBar_->setFrame({0, ah - barHeight, w, barHeight});
    const platform::Rect content{0, 0, w, std::max(0.0, ah - barHeight)};
    mapViewContainer_->setFrame(content);
    if (currentAzimuthTabView_) currentAzimuthTabView_->setFrame(content);
    if (auto d = delegate_.lock()) d->bodyAtAzViewDidLayout();
}

}  // namespace skyvela
