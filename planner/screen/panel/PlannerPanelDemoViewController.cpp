/*
 * Shows a PlannerInfoPanel over a PlannerManager that is filled with one fixed place, pin, date
 * and, when the database has it, eclipse. viewDidLoad prepares the manager first and then attaches
 * the panel, because the refresh calls display what the manager holds at that moment. Panel taps
 * come back here as delegate calls, which change the manager or just a button's state and then
 * refresh the affected pages. Handlers that move the date use refreshPanel, since a new instant
 * affects nearly every page.
 */
#include "planner/screen/panel/PlannerPanelDemoViewController.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "planner/model/PlannerManager.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/TimeZone.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
// 2026-08-12 20:20 in Zermatt (18:20 UTC), near the maximum of the day's partial solar eclipse.
platform::Date demoDate() {
    auto cal = platform::Calendar::gmtCalendar();
    platform::DateComponents c;
    c.year = 2026;
    c.month = 8;
    c.day = 12;
    c.hour = 18;
    c.minute = 20;
    return *cal.dateFromComponents(c);
}
}  // namespace

PlannerPanelDemoViewController::~PlannerPanelDemoViewController() {
    // The manager is created in viewDidLoad, so it is still null if the view was never loaded.
    if (manager_) manager_->freeResources();
}

void PlannerPanelDemoViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    setTitle("Planner");
    view()->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    manager_ = PlannerManager::create();
    manager_->createResources();
    manager_->setCurrentTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Zurich"));
    // The observer is edited as a copy and takes effect through setObserver, whereas the pin below
    // is a reference and changes in place.
    auto o = *manager_->getObserver();
    o.setAltitude(1620.0f);
    manager_->setObserver(o);
    manager_->setCurrentPosition({46.0207, 7.7491}, false);
    auto& pin = *manager_->getObstacle();
    pin.setCoordinate({45.9766, 7.6586});
    pin.setAltitude(4478.0f);
    pin.setIsVisible(true);
    // Needs the observer and the pin's own coordinate and altitude, so it comes after all of them
    // are set.
    pin.recalculateDataWithObserver(*manager_->getObserver());
    manager_->setCurrentDate(demoDate());
    manager_->recalculateAltitudeAboveBlackPin();
    // Without a matching record the block is skipped and the planner runs without an eclipse;
    // refreshPanel then switches the eclipse button off.
    if (auto eclipse = Eclipse::getEclipseWithName("SE2026Aug12T", *Database::sharedInstance().staticManagedObjectContext())) {
        manager_->mapSettings()->setEclipseVisibility(true);
        manager_->setEclipseLayerEnabled(true);
        manager_->setCurrentEclipse(eclipse);
        manager_->updateEclipseData();
    }

    // shared_from_this requires this controller to be owned by a shared_ptr already, so this
    // cannot move into a constructor.
    manager_->setDelegate(std::dynamic_pointer_cast<PlannerManagerDelegate>(shared_from_this()));

    panel_ = PlannerInfoPanel::create();
    panel_->setPlannerManager(manager_);
    panel_->setDelegate(std::dynamic_pointer_cast<PlannerInfoPanelDelegate>(shared_from_this()));
    view()->addSubview(panel_);
    refreshPanel();
}

void PlannerPanelDemoViewController::viewWillLayoutSubviews() {
    DetailViewController::viewWillLayoutSubviews();
    if (!panel_) return;
    const auto b = view()->bounds();
    const auto safe = view()->safeAreaInsets();
    panel_->setFrame({0, 0, b.width(), b.height()});  // for panelHeight's measure of the panel itself
    // Portrait takes the full width and the panel's own height; landscape, which includes a square
    // view, fills the height between the safe areas. With bounds 800 x 400 and insets of 20 at the
    // bottom and 40 at the right, the width is min(400, 380) = 380 and the height 380, giving a
    // frame at x 420, y 0.
    const double h = b.width() < b.height() ? panel_->panelHeight() : b.height() - safe.top - safe.bottom;
    const double w = b.width() < b.height() ? b.width() : std::min(b.width() / 2, 340.0 + safe.right);
    panel_->setFrame({b.width() - w, b.height() - safe.bottom - h, w, h});
}

void PlannerPanelDemoViewController::refreshPanel() {
    panel_->refreshShadows();
    panel_->updateGeodeticData();
    panel_->refreshSunMoonPosition();
    panel_->refreshRiseSetTwilightsAndMagicHoursData();
    panel_->refreshGalacticCenterVisibilityTimes();
    panel_->refreshMilkyWayPosition();
    panel_->setToggleEclipseButtonEnabled(manager_->currentEclipse() != nullptr);
    panel_->refreshEclipseInfoAndTimes();
    panel_->refreshEclipseViewer();
    panel_->refreshMeteorShowerInfo();
    panel_->setToggleSunMoonButtonState(showSun_, showMoon_);
}

void PlannerPanelDemoViewController::didJumpToTimeInterval(std::int64_t seconds) {
    manager_->setCurrentDate(platform::Date(static_cast<double>(seconds)));
    // The manager exists before the panel does, so a jump may arrive while there is nothing to
    // refresh.
    if (panel_) refreshPanel();
}

void PlannerPanelDemoViewController::plannerInfoPanelDidTapShadowButton(PlannerInfoPanel& p, InfoPanelButton& b) {
    p.setToggleShadowButtonEnabled(!b.buttonEnabled());
}
void PlannerPanelDemoViewController::plannerInfoPanelDidTapObstacleButton(PlannerInfoPanel& p, InfoPanelButton& b) {
    manager_->getObstacle()->toggle();
    // The button state is read back from the pin after the toggle, so the two cannot drift apart.
    p.setToggleObstacleButtonEnabled(manager_->getObstacle()->isVisible());
    p.updateGeodeticData();
}
void PlannerPanelDemoViewController::plannerInfoPanelDidTapTwilightsButton(PlannerInfoPanel& p, InfoPanelButton& b) {
    p.setToggleTwilightButtonEnabled(!b.buttonEnabled());
}
void PlannerPanelDemoViewController::plannerInfoPanelDidTapSunMoonButton(PlannerInfoPanel& p, InfoPanelButton&) {
    // Cycles both, sun only, moon only, none.
    if (showSun_ && showMoon_) showMoon_ = false;
    else if (showSun_) { showSun_ = false; showMoon_ = true; }
    else if (showMoon_) showMoon_ = false;
    else showSun_ = showMoon_ = true;
    p.setToggleSunMoonButtonState(showSun_, showMoon_);
}
void PlannerPanelDemoViewController::plannerInfoPanelDidTapMilkyWayButton(PlannerInfoPanel& p, InfoPanelButton& b) {
    p.setToggleMilkyWayButtonState(!b.buttonEnabled());
}
void PlannerPanelDemoViewController::plannerInfoPanelDidTapMoonImage(PlannerInfoPanel&, std::int32_t tapCount) {
    // Two taps go back one phase; any other count goes forward.
    if (tapCount == 2)
        manager_->jumpToPreviousMoonPhase();
    else
        manager_->jumpToNextMoonPhase();
    refreshPanel();
}
void PlannerPanelDemoViewController::plannerInfoPanelDidTapOnMjd(PlannerInfoPanel&, double mjd, bool useSeconds) {
    double seconds = PlannerManager::secondsForMjd(mjd);
    // With useSeconds only the fraction of a second is dropped; otherwise the time goes to the
    // nearest whole minute, so 100 s becomes 120 s and 80 s becomes 60 s.
    seconds = useSeconds ? std::trunc(seconds) : std::round(seconds / 60) * 60;
    manager_->setCurrentDate(platform::Date(seconds));
    refreshPanel();
}

}  // namespace skyvela

namespace skyvela {

void PlannerPanelDemoViewController::plannerInfoPanelDidTapEclipseButton(PlannerInfoPanel& p, InfoPanelButton& b) {
    // Switching on needs a current eclipse; without one a tap leaves the layer and the button off.
    const bool on = !b.buttonEnabled() && manager_->currentEclipse();
    manager_->mapSettings()->setEclipseVisibility(on);
    p.setToggleEclipseButtonEnabled(on);
    if (on) {
        p.refreshEclipseInfoAndTimes();
        p.refreshEclipseViewer();
    }
}

void PlannerPanelDemoViewController::plannerInfoPanelEclipseDrawingClicked(PlannerInfoPanel&) {
    const auto* e = manager_->getSunEclipseInfo();
    // Clicks are ignored when there is no eclipse information or its type is 0.
    if (e && e->type != 0) manager_->jumpToNextEclipseEvent();
}

}  // namespace skyvela
