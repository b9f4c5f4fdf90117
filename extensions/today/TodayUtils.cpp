/*
 * Holds what the Today panels have in common: looks that depend on the system version, the
 * handover of a place to the planner, and the tappable container view. Margins, colours and the
 * column choice all go through DeviceSystemMajorVersion, which parses the version once and caches
 * it under a lock. The handover works through the shared settings alone, so its setters have to
 * run before the planner is opened.
 */
#include "extensions/today/TodayUtils.h"

#include <cstdlib>
#include <mutex>

#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneEstimator.h"
#include "map/layers/MapLayerState.h"
#include "map/layers/MapSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Screen.h"

namespace skyvela {
namespace {

constexpr const char* kThisSystemVersion = "14.0";

// The mutex guards both fields. An empty major means not parsed yet.
struct VersionState {
    std::mutex mutex;
    std::optional<std::string> testText;
    std::optional<unsigned> major;
};
// A function-local static is built on first use, and the language makes that safe across threads.
VersionState& versionState() {
    static VersionState s;
    return s;
}

std::shared_ptr<platform::Label> makeLabel(bool bold) {
    auto label = platform::Label::create();
    label->setFont(bold ? platform::Font::boldSystemFont(15) : platform::Font::systemFont(15));
    label->setTextColor(TodayUtils::textColor());
    label->setAdjustsFontSizeToFitWidth(true);
    // Text that is too wide may shrink from 15 points to 10, no further.
    label->setMinimumScaleFactor(2.0 / 3.0);
    return label;
}

}  // namespace

// Reads the digits before the first dot: "10.3.1" gives 10, and "14" without a dot is read whole.
// Text that does not start with a number, the empty text included, gives 0.
unsigned majorVersionFromVersionText(const std::string& text) {
    const std::string first = text.substr(0, text.find('.'));
    char* end = nullptr;
    const unsigned long v = std::strtoul(first.c_str(), &end, 10);
    return end == first.c_str() ? 0u : static_cast<unsigned>(v);
}

unsigned DeviceSystemMajorVersion() {
    VersionState& s = versionState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.major) s.major = majorVersionFromVersionText(s.testText.value_or(kThisSystemVersion));
    return *s.major;
}

void setDeviceSystemVersionForTesting(std::optional<std::string> versionText) {
    VersionState& s = versionState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.testText = std::move(versionText);
    // Dropping the cached number makes the next query parse again; passing no text brings back the
    // built-in version.
    s.major.reset();
}

// Both conditions must hold: 700 points wide on version 9 gives two columns, while exactly 600, or
// any width on version 10, gives one.
bool TodayUtils::shouldLayoutWithTwoColumns(const platform::Rect& frame) {
    return frame.size.width > 600 && DeviceSystemMajorVersion() < 10;
}

double TodayUtils::iconLeftMargin() {
    const unsigned version = DeviceSystemMajorVersion();
    if (version >= 10) return 8;
    const platform::Screen& screen = platform::Screen::main();
    const platform::Rect bounds = screen.bounds();
    if (screen.idiom() != platform::UserInterfaceIdiom::Phone) return version < 9 ? 16 : 12;
    // The longer side is compared so that the test holds in both orientations. A 414 by 736 screen
    // gets 20 upright and 49 on its side.
    if (std::max(bounds.size.width, bounds.size.height) == 736)
        return bounds.size.width < bounds.size.height ? 20 : 49;
    return 16;
}

// Version 13 and later use the system's label colour, 10 to 12 black, and 9 and earlier white.
// Labels take the colour when they are made, so a later version change does not reach them.
platform::Color TodayUtils::textColor() {
    const unsigned version = DeviceSystemMajorVersion();
    if (version >= 13) return platform::Color::labelColor();
    return version > 9 ? platform::Color(0, 0, 0) : platform::Color(1, 1, 1);
}

std::shared_ptr<platform::Label> TodayUtils::titleLabel() { return makeLabel(true); }
std::shared_ptr<platform::Label> TodayUtils::textLabel() { return makeLabel(false); }

void TodayUtils::setDefaultPlannerPosition(platform::LocationCoordinate2D coordinate, platform::Date date,
                                           const std::optional<platform::TimeZone>& zone) {
    SVObserver observer;
    observer.setCoordinate(coordinate);
    platform::UserDefaults& d = skyvelaUserDefaults();
    d.setDouble(coordinate.latitude, "planner_mapLat");
    d.setDouble(coordinate.longitude, kUserDefaultsPlannerMapLng);
    // The observer is stored as an archive beside the plain latitude and longitude; all three come
    // from the same coordinate and must stay in step.
    d.setObject(platform::PlistValue(observer.archivedData()), kUserDefaultsPlannerObserver);
    d.setObject(platform::PlistValue(date), kUserDefaultsPlannerDate);
    d.setBool(false, kUserDefaultsPlannerObstacleToggle);
    // The planner opens in the place's zone, the one the panel showed its times in (else the
    // place's estimated zone); it asks again when it opens, so that a configured time-zone service
    // has the last word.
    const platform::TimeZone plannerZone = zone ? *zone
        : TimeZoneEstimator::estimatedTimeZone(coordinate).value_or(platform::TimeZone::defaultTimeZone());
    // Only the zone's name is stored. The default zone is used when no zone was passed and none
    // can be estimated for the coordinate.
    d.setObject(platform::PlistValue(plannerZone.name()), "planner_timezone");
    d.setBool(true, "planner_reload_timezone");
    d.synchronize();
}

void TodayUtils::setCurrentPlannerPanelIndex(unsigned long page) {
    platform::UserDefaults& d = skyvelaUserDefaults();
    d.setInteger(static_cast<long>(page), kUserDefaultsPlannerInfoWindowPage);
    d.synchronize();
}

void TodayUtils::setPlannerMilkyWayVisible(bool visible) {
    // Starts from a fresh state, so the stored integer is replaced as a whole and not merged with
    // the layer's earlier state.
    MapLayerState state;
    state.setIsVisible(visible);
    platform::UserDefaults& d = skyvelaUserDefaults();
    d.setInteger(state.stateValue(), kUserDefaultsPlannerMilkyWayLayerState);
    d.synchronize();
}

// --- TodayViewContainer ---------------------------------------------------------------------------

TodayViewContainer::TodayViewContainer(platform::Rect frame) : platform::View(frame) {}

// The background goes in first and so lies beneath the line. Neither takes touches, which leaves
// them to the container. The line's colour is chosen once, here, and the dark one needs version 13
// or later.
void TodayViewContainer::setUp() {
    platform::View::setUp();
    backgroundView_ = platform::View::create();
    backgroundView_->setBackgroundColor(platform::Color::clearColor());
    backgroundView_->setUserInteractionEnabled(false);
    separatorLine_ = platform::View::create();
    separatorLine_->setUserInteractionEnabled(false);
    const bool dark = DeviceSystemMajorVersion() >= 13 && isDarkAppearance();
    separatorLine_->setBackgroundColor(dark ? platform::Color::rgb(167, 167, 167)
                                            : platform::Color(127.0 / 255, 120.0 / 255, 120.0 / 255, 1));
    addSubview(backgroundView_);
    addSubview(separatorLine_);
    setBackgroundColor(platform::Color::clearColor());
    setUserInteractionEnabled(true);
}

void TodayViewContainer::setMarginInsets(const platform::EdgeInsets& insets) {
    marginInsets_ = insets;
    setNeedsLayout();
    // Forces the layout now, so that the frames already fit the new insets when this returns.
    layoutIfNeeded();
}

// Null is allowed and leaves the container without a line; layoutSubviews checks for that.
void TodayViewContainer::setSeparatorLine(std::shared_ptr<platform::View> line) {
    if (separatorLine_) separatorLine_->removeFromSuperview();
    separatorLine_ = std::move(line);
    if (separatorLine_) addSubview(separatorLine_);
}

void TodayViewContainer::layoutSubviews() {
    platform::View::layoutSubviews();
    const double w = bounds().size.width, h = bounds().size.height, l = marginInsets_.left;
    // One point high along the bottom edge, starting at the left inset: at 359 by 110 with an
    // inset of 37 it sits at x 37, y 109 and is 322 wide. The background ignores the inset and
    // reaches past the right edge by kWidgetRightMargin.
    if (separatorLine_) separatorLine_->setFrame({l, h - 1, w - l, 1});
    backgroundView_->setFrame({0, 0, w + kWidgetRightMargin, h});
}

void TodayViewContainer::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    platform::View::touchesBegan(touches, event);
    // The pressed look, a tenth black, stays until the touch ends or is cancelled.
    backgroundView_->setBackgroundColor(platform::Color(0, 0, 0, 0.1));
    backgroundView_->setNeedsDisplay();
}

void TodayViewContainer::touchesCancelled(const platform::TouchSet&, const platform::Event&) {
    backgroundView_->setBackgroundColor(platform::Color::clearColor());
    backgroundView_->setNeedsDisplay();
}

// The action is posted to the main loop, so it runs after this touch has been handled. The target
// is held weakly and checked again then, since it may be gone in between, while the strong self
// keeps the container alive for the call. The action is copied, so replacing it meanwhile does not
// affect this tap.
void TodayViewContainer::touchesEnded(const platform::TouchSet&, const platform::Event&) {
    if (!target_.expired() && action_) {
        std::weak_ptr<void> target = target_;
        Action action = action_;
        auto self = std::static_pointer_cast<TodayViewContainer>(shared_from_this());
        platform::RunLoop::main().post([target, action, self] {
            if (!target.expired()) action(*self);
        });
    }
    backgroundView_->setBackgroundColor(platform::Color::clearColor());
    backgroundView_->setNeedsDisplay();
}

}  // namespace skyvela
