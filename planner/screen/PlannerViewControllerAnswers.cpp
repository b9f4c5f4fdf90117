// The planner screen's answers: the time wheel, the information panel, the action bar and the
// screens it opens, the date-time picker, sharing, plan loading, the layers and the map tools.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/astro/DateEphemeris.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/LocationUtils.h"
#include "ui/DevicePlatform.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "map/buttons/MapButton.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "map/layers/EclipseMapLayerState.h"
#include "map/layers/MeteorShowerMapLayerState.h"
#include "map/layers/PlannerBodyLayerState.h"
#include "map/layers/PlannerShadowLayerState.h"
#include "map/planner/MapRendererView.h"
#include "planner/model/PlannerManager.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "planner/screen/PlannerViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "shell/NotBuiltViewController.h"
#include "planner/screen/plans/PlannerSaveViewController.h"
#include "planner/screen/plans/ProjectPlanningsViewController.h"
#include "planner/screen/heights/AltitudesViewController.h"
#include "planner/screen/heights/HeightAboveHorizonViewController.h"
#include "shell/KMLManager.h"
#include "shell/Planning.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/CustomAddToCalendarCoordinate.h"
#include "ui/CustomCopyCoordinate.h"
#include "ui/CustomMapsExportActivity.h"
#include "ui/DateTimePickerController.h"
#include "ui/SVActivityProvider.h"
#include "ui/SharerManager.h"
#include "ui/ImpactGenerator.h"

namespace skyvela {

// ---- Time wheel -------------------------------------------------------------------------------------

void PlannerViewController::plannerTimeWheelDidUpdateToDateRefreshOnlyDate(PlannerTimeWheel&, platform::Date date,
                                                                          bool refreshOnlyDate) {
    // The wheel's own flag goes through unchanged. The other places here that set the date
    // directly on the manager pass false.
    plannerManager_->setCurrentDate(date, refreshOnlyDate);
}

// The tapped date is not used: the picker starts from the manager's current date. The null item
// tells showDateTimePicker that the wheel, not the action bar, asked for it.
void PlannerViewController::plannerTimeWheelDidTapToChangeDate(PlannerTimeWheel&, platform::Date) {
    showDateTimePicker(nullptr);
}

// Serves both the action bar and the time wheel. A null item means the wheel asked, which sets the
// popover's anchor and is remembered in isPopoverOpenedByTimeWheel_.
void PlannerViewController::showDateTimePicker(const std::shared_ptr<SVTabBarItem>& item) {
    auto picker = DateTimePickerController::create();
    picker->setDate(plannerManager_->currentDate());
    picker->setAutoDetectTimeZone(plannerManager_->autoDetectTimeZone());
    picker->setTimeZone(plannerManager_->currentTimeZone());
    // The picker's answer comes back through viewControllerDidCloseWithDone, which recognises it
    // by its type and reads date, zone and automatic flag from it. Nothing is applied before then.
    picker->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(self()));
    isPopoverOpenedByTimeWheel_ = !item;
    // Stays empty when there is no planner view; presentModally then shows the picker without a
    // popover.
    std::optional<platform::Rect> anchor;
    if (plannerView_) {
        if (item) anchor = plannerView_->tabBar()->popoverRectForMenuItem(*item, *view());
        else anchor = plannerView_->timeWheel()->convertRect(plannerView_->timeWheel()->bounds(), view().get());
    }
    presentModally(picker, anchor);
}

// Does nothing when neither the planner nor its navigation controller has anything presented, so
// it can be called without knowing whether a screen is still up.
void PlannerViewController::dismissPresented() {
    // A screen presented from inside the navigation controller hangs from the navigation controller.
    platform::ViewController* host = this;
    if (!presentedViewController()) host = navigationController();
    if (host && host->presentedViewController()) host->dismissViewController(true);
}

// Common way out to the planner's own screens: wraps the controller in a navigation controller,
// gives it a way back, then presents it. The anchor, arrows and size matter only on a big screen
// and only when there is an anchor; otherwise the screen is presented without them.
void PlannerViewController::presentModally(const std::shared_ptr<platform::ViewController>& controller,
                                           std::optional<platform::Rect> anchor, platform::PopoverArrowDirection arrows,
                                           platform::Size preferredSize) {
    auto nav = platform::NavigationController::create(controller);
    addCancelButton(*controller, nav);
    if (anchor && DevicePlatform::hasBigScreen()) {
        configPopoverPresentationController(*nav, *anchor, view(), arrows);
        // A width of 0 means no preferred size, and the popover keeps the size it works out for
        // itself.
        if (preferredSize.width > 0) nav->setPreferredContentSize(preferredSize);
    }
    presentViewController(nav, true);
}

void PlannerViewController::addCancelButton(platform::ViewController& controller,
                                            const std::shared_ptr<platform::NavigationController>& nav) {
    // Every screen the planner presents has a way back; a screen with its own left button keeps it.
    if (controller.navigationItem().leftBarButtonItem()) return;
    // Both captures are weak. The navigation controller holds the screen, the screen holds the
    // button and the button holds this handler, so a strong capture of the navigation controller
    // would close the ring and none of them would be freed.
    std::weak_ptr<platform::NavigationController> weakNav = nav;
    std::weak_ptr<PlannerViewController> weak = self();
    controller.navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weakNav, weak](platform::BarButtonItem&) {
            // The dismissal is asked of whichever controller presented the wrapper, so it does not
            // matter whether that was the planner or its navigation controller.
            if (auto n = weakNav.lock())
                if (auto* presenting = n->presentingViewController()) presenting->dismissViewController(true);
            // This handler does not report to viewControllerDidCloseWithDone, so it has to clear
            // the action bar's selection itself.
            if (auto s = weak.lock())
                if (s->plannerView_) s->plannerView_->deselectTabBarItem();
        }));
}

// ---- Screens closing ------------------------------------------------------------------------------------

void PlannerViewController::viewControllerDidCloseWithDone(platform::ViewController& vc, bool done) {
    // Asked before the type checks, so that a screen belonging to the find tools is handled here
    // whatever its class. This branch and the ones for the save, horizon and altitude screens
    // return before the dismissPresented at the end; the date picker and any unrecognised screen
    // reach it.
    if (findTools_ && findTools_->ownsScreen(vc)) {
        // The find tools closed: they are made afresh next time; their pins come over.
        findTools_.reset();
        // The pins are read from the settings rather than from the tools, which no longer exist at
        // this point. Nothing after the reset touches vc either.
        reloadPinsFromSettings();
        if (plannerView_) plannerView_->deselectTabBarItem();
        return;
    }
    if (dynamic_cast<PlannerSaveViewController*>(&vc) || dynamic_cast<ProjectPlanningsViewController*>(&vc)) {
        // The save screens may have shown the plan's own zone: the planner's comes back.
        restorePlannerTimeZone();
        if (plannerView_) plannerView_->deselectTabBarItem();
        return;
    }
    // Both height screens are passed on together with done, so their own handlers decide what a
    // cancelled screen leaves behind.
    if (auto* horizon = dynamic_cast<HeightAboveHorizonViewController*>(&vc)) {
        heightAboveHorizonDidClose(*horizon, done);
        if (plannerView_) plannerView_->deselectTabBarItem();
        return;
    }
    if (auto* altitudes = dynamic_cast<AltitudesViewController*>(&vc)) {
        altitudesDidClose(*altitudes, done);
        if (plannerView_) plannerView_->deselectTabBarItem();
        return;
    }
    if (auto* picker = dynamic_cast<DateTimePickerController*>(&vc)) {
        // A picker without a zone counts as being in the default time zone, so the code below has
        // a zone to compare and store in every case.
        const auto zone = picker->timeZone().value_or(platform::TimeZone::defaultTimeZone());
        const bool automatic = picker->autoDetectTimeZone();
        if (done) {
            if (plannerView_) {
                if (zone.name() != platform::TimeZone::defaultTimeZone().name() && !automatic) timeZoneChanged(zone);
                // Runs only when the automatic setting was really switched. Turning it on looks
                // the zone up again for the current place and gives the wheel status 0; turning it
                // off gives the wheel status 1.
                if (automatic != plannerManager_->autoDetectTimeZone()) {
                    plannerManager_->setAutoDetectTimeZone(automatic);
                    if (automatic) {
                        updateTimeZoneAndAltitude(true, false);
                        plannerView_->timeWheel()->setTimeZoneStatus(0);
                    } else {
                        plannerView_->timeWheel()->setTimeZoneStatus(1);
                    }
                }
                // With a planner view the date is applied by moving the wheel, whose date updates
                // reach the manager through plannerTimeWheelDidUpdateToDateRefreshOnlyDate. The
                // zone work comes first, so the wheel jumps when the zone is settled.
                plannerView_->timeWheel()->jumpToTimeInterval(picker->date().timeIntervalSinceReferenceDate());
            } else {
                // Without a planner view there is no wheel to move, so the date goes straight to
                // the manager.
                plannerManager_->setCurrentDate(picker->date(), false);
                plannerManager_->setAutoDetectTimeZone(automatic);
                if (!automatic) timeZoneChanged(zone);
            }
            // Stored only after done; a cancelled picker leaves the date, the zone and both stored
            // keys as they were.
            auto& d = skyvelaUserDefaults();
            d.setObject(zone.name(), "planner_timezone");
            d.setObject(automatic, "planner_autotimezone");
        }
    }
    // Reached by the date picker, done or not, and by any screen that no branch above claimed.
    if (plannerView_) plannerView_->deselectTabBarItem();
    dismissPresented();
}

// A date chosen on a screen moves the planner but does not dismiss that screen. Unlike on closing,
// the find tools stay alive here and only their pins are read again.
void PlannerViewController::viewControllerDidSelectDate(platform::ViewController& vc, platform::Date date) {
    if (findTools_ && findTools_->ownsScreen(vc)) reloadPinsFromSettings();
    // The wheel is the way in when it exists; the manager is set directly only when it does not.
    if (plannerView_) plannerView_->timeWheel()->jumpToTimeInterval(date.timeIntervalSinceReferenceDate());
    else plannerManager_->setCurrentDate(date, false);
    if (plannerView_) plannerView_->deselectTabBarItem();
}

// ---- Action bar ----------------------------------------------------------------------------------------

void PlannerViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) {
    // Items with a negative tag leave the state of the map buttons alone. The planner's state is
    // saved for every item, before any screen opens over the map.
    if (item.tag() >= 0) cancelMapButtonsState();
    saveState();
    switch (item.tag()) {
        case PlannerView::kTabDate:
            // The screens take a shared pointer to the item so that a popover can point at it.
            // shared_from_this needs the item to be owned by a shared pointer already; a tab item
            // living on the stack would throw here.
            showDateTimePicker(std::static_pointer_cast<SVTabBarItem>(item.shared_from_this()));
            break;
        case PlannerView::kTabShare:
            showActionSheet();
            break;
        case PlannerView::kTabLoad:
            showLoadMenu(std::static_pointer_cast<SVTabBarItem>(item.shared_from_this()));
            break;
        case PlannerView::kTabSave:
            showSaveMenu(std::static_pointer_cast<SVTabBarItem>(item.shared_from_this()));
            break;
        case PlannerView::kTabAltitudes:
            showAltitudes(std::static_pointer_cast<SVTabBarItem>(item.shared_from_this()));
            break;
        case PlannerView::kTabHorizon:
            showHeightAboveHorizon();
            break;
        case PlannerView::kTabAR:
            ARButtonTapped();
            break;
        case PlannerView::kTabNightAR:
            nightARButtonTapped();
            break;
        case PlannerView::kTabFind: {
            // A true result means the find tools have taken over. On false the placeholder screen
            // below is shown instead and the tab is deselected at once, without waiting for the
            // screen to close.
            if (showFindTools()) break;
            // Screens of parts of the application still to come.
            auto screen = NotBuiltViewController::create();
            std::weak_ptr<PlannerViewController> weak = self();
            presentModally(screen);
            if (plannerView_) plannerView_->deselectTabBarItem();
            break;
        }
        default:
            break;
    }
}

bool PlannerViewController::tabBarDidTapMoreButton(SVTabBar& bar) {
    bar.showMoreMenu(*this);
    return true;
}

// Writes the present state of the planner as an archive and returns its path, or nothing when
// there is no user context, the plan cannot be made, or the export or the writing fails. planLink
// may be null; when given, it is filled before the archive is written, so it can hold a link even
// if no path is returned. Each call uses the same file name, so a later call replaces the earlier
// archive.
std::optional<std::string> PlannerViewController::writePlanKmz(std::optional<std::string>* planLink) {
    auto contexts = DetailViewController::managedObjectContexts();
    if (!contexts || !contexts->userContext()) return std::nullopt;
    // A scratch plan in a child context that is never saved.
    auto scratch = platform::ManagedObjectContext::create(platform::ConcurrencyType::MainQueue);
    // Changes in a child context reach the parent only when the child is saved. As that never
    // happens here, the user's stored plans do not gain an entry called Plan.
    scratch->setParentContext(contexts->userContext());
    auto plan = scratch->insertNewObject<Planning>();
    if (!plan) return std::nullopt;
    plan->setName(std::string("Plan"));
    plan->updatePlanDataWithCurrentPlannerData();
    platform::Error error;
    const auto kmz = KMLManager().kmlForPlan(*plan, false, &error);
    // Has to be read before the rollback, which discards the plan just inserted.
    if (planLink) *planLink = plan->url();
    scratch->rollback();
    const std::string path = platform::ContainerPaths::cachesDirectory() + "/plan.kmz";
    // With an error code the removal does not throw, and a file that is not there is no error.
    // Removing before kmz is checked means that a failed export does not leave an earlier plan's
    // archive lying at this path.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!kmz || !KMLManager::writeArchive(*kmz, path)) return std::nullopt;
    return path;
}

// Gathers what the share sheet offers: text, screenshot and plan archive as items, and mail,
// calendar, copy and maps as actions. The items are built before the sheet opens, so they show the
// planner as it was when sharing was asked for.
void PlannerViewController::showActionSheet() {
    // Taken first, while the planner is still what the screen shows and no sheet covers it.
    const auto screenshot = DevicePlatform::screenshot();
    saveState();
    std::optional<std::string> link;
    const auto path = writePlanKmz(&link);
    // One reading of the red pin's place serves the pasteboard text and the calendar, copy and
    // maps actions, so they agree with each other.
    const auto c = plannerManager_->getObserver()->coordinate();
    auto text = std::make_shared<SVActivityProvider>(std::string());
    text->setFacebookText(platform::localizedString("share_planner_fb", "Common"));
    text->setTwitterText(platform::localizedString("share_planner_tw", "Common"));
    text->setPasteboardText(LocationUtils::decimalLatLonStringWithCoordinate(c));
    std::vector<platform::ActivityItem> items{platform::ActivityItem::makeSource(text)};
    // A missing screenshot or archive only shortens the list; the sheet still opens with the text.
    if (screenshot) items.push_back(platform::ActivityItem::makeImage(screenshot));
    if (path) items.push_back(platform::ActivityItem::makeFile(*path));
    auto calendar = std::make_shared<CustomAddToCalendarCoordinate>();
    calendar->setTitle(platform::localizedString("share_planner_mail_subject", "Common"));
    calendar->setDate(plannerManager_->currentDate());
    calendar->setCoordinate(c);
    calendar->setUrl(link);
    auto copy = std::make_shared<CustomCopyCoordinate>();
    copy->setCoordinate(c);
    auto maps = std::make_shared<CustomMapsExportActivity>();
    maps->setCoordinate(c);
    auto mail = std::make_shared<CustomMailActivity>();
    mail->setTitle(platform::localizedString("action_share_by_email", "Common"));
    // The mail action carries the screenshot made above, because by the time performMailActivity
    // runs the sheet has been over the planner.
    mail->setScreenshot(screenshot);
    mail->setDelegate(std::static_pointer_cast<CustomMailActivityDelegate>(self()));
    auto sheet = platform::ActivityViewController::create(items, {mail, calendar, copy, maps});
    std::weak_ptr<PlannerViewController> weak = self();
    // The outcome is ignored: the tab is deselected whether something was shared or not. The weak
    // capture keeps an open sheet from holding on to the planner.
    sheet->setCompletionWithItemsHandler([weak](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&,
                                                const std::optional<platform::Error>&) {
        if (auto s = weak.lock())
            if (s->plannerView_) s->plannerView_->deselectTabBarItem();
    });
    presentViewController(sheet, true);
}

namespace {

// Makes text fit to stand both inside a quoted attribute and as the visible text of a link. It
// goes through the input once and writes to a new string, so the ampersands it adds are not
// escaped again: x=1&y=2 becomes x=1&amp;y=2. Other bytes, including those of multi-byte
// characters, pass unchanged.
std::string htmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

// Called when the mail action of the share sheet is chosen. It exports the plan again instead of
// using the sheet's file, and loads the archive into memory, so the mail does not depend on the
// file afterwards.
void PlannerViewController::performMailActivity(CustomMailActivity& activity) {
    std::optional<std::string> link;
    std::optional<SharerManager::Bytes> kmz;
    if (const auto path = writePlanKmz(&link)) {
        std::ifstream file(*path, std::ios::binary);
        SharerManager::Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file.bad()) kmz = std::move(bytes);
    }
    if (!kmz) {
        // No mail with a missing or broken attachment.
        presentViewController(KMLManager::exportFailureAlert(), true);
        return;
    }
    std::string message;
    // A plan without a link gives a mail with an empty body; the archive and the screenshot are
    // still sent along.
    if (link && !link->empty()) {
        const std::string url = htmlEscaped(*link);
        message = "<a href=\"" + url + "\">" + url + "</a>";
    }
    SharerManager::sharedInstance().shareByEmailWithSubject(
        platform::localizedString("share_planner_mail_subject", "Common"), message, activity.screenshot(),
        std::move(kmz), this);
}

// ---- Panel answers ---------------------------------------------------------------------------------------

void PlannerViewController::plannerInfoPanelDidTapShadowButton(PlannerInfoPanel& panel, InfoPanelButton&) {
    const auto& s = plannerManager_->mapSettings();
    // The settings hold the truth: they are toggled first, then the map and the button are both
    // set from what the settings now say. Setting them before the toggle would show the old state.
    s->toggleShadowVisibility();
    if (mapRendererView_) mapRendererView_->setShowShadows(s->isShadowVisible());
    panel.setToggleShadowButtonEnabled(s->isShadowVisible());
}

void PlannerViewController::plannerInfoPanelDidTapTwilightsButton(PlannerInfoPanel& panel, InfoPanelButton&) {
    const auto& s = plannerManager_->mapSettings();
    s->toggleTwilightsVisibility();
    // The manager hears of the change after the settings are toggled and before the map layer is
    // switched, the same order as in didChangeWithMapSettings.
    plannerManager_->twilightLayerChanged();
    if (mapRendererView_) mapRendererView_->setTwilightLayerEnabled(s->isTwilightsVisible());
    panel.setToggleTwilightButtonEnabled(s->isTwilightsVisible());
}

// One button covers two bodies, so after the toggle both visibilities are read back and passed to
// the button, and again one by one to the wheel.
void PlannerViewController::plannerInfoPanelDidTapSunMoonButton(PlannerInfoPanel& panel, InfoPanelButton&) {
    const auto& s = plannerManager_->mapSettings();
    s->toggleSunMoonVisibility();
    panel.setToggleSunMoonButtonState(s->isSunVisible(), s->isMoonVisible());
    plannerManager_->plannerDidChangeLayersVisiblity();
    // Comes after the manager has been told of the new layers, so the panel's altitude data is
    // refreshed for the bodies that are now shown.
    panel.updateTerrainApparentAltitudeData();
    if (mapRendererView_) mapRendererView_->setNeedsDisplay();
    if (plannerView_) {
        plannerView_->timeWheel()->setShowSun(s->isSunVisible());
        plannerView_->timeWheel()->setShowMoon(s->isMoonVisible());
    }
}

// Follows the course of the sun and moon button, but leaves the wheel alone, since that is told
// only about the sun and the moon.
void PlannerViewController::plannerInfoPanelDidTapMilkyWayButton(PlannerInfoPanel& panel, InfoPanelButton&) {
    const auto& s = plannerManager_->mapSettings();
    s->toggleMilkyWayVisibility();
    panel.setToggleMilkyWayButtonState(s->isMilkyWayVisible());
    plannerManager_->plannerDidChangeLayersVisiblity();
    panel.updateTerrainApparentAltitudeData();
    if (mapRendererView_) mapRendererView_->setNeedsDisplay();
}

void PlannerViewController::plannerInfoPanelDidTapMoonImage(PlannerInfoPanel&, std::int32_t tapCount) {
    // One tap goes forward; any other count, such as a double tap, goes back. The Milky Way image
    // follows the same rule.
    if (tapCount == 1) plannerManager_->jumpToNextMoonPhase();
    else plannerManager_->jumpToPreviousMoonPhase();
}

void PlannerViewController::plannerInfoPanelDidTapMilkyWayImage(PlannerInfoPanel&, std::int32_t tapCount) {
    if (tapCount == 1) plannerManager_->jumpToNextNewMoonAtTheEndOfAstronomicalTwilight();
    else plannerManager_->jumpToPreviousNewMoonAtTheEndOfAstronomicalTwilight();
}

// Keeps the page dots in step with a panel the user is dragging, and remembers the page. Skipped
// while a scroll started from the dots is running, outside portrait, and when there is no planner
// view.
void PlannerViewController::plannerInfoPanelDidScroll(PlannerInfoPanel&, platform::ScrollView& scrollView) {
    if (pageControlUsed_ || !DevicePlatform::isPortrait() || !plannerView_) return;
    const double w = scrollView.bounds().size.width;
    // The width is a divisor below, and a scroll view that has not been laid out can still be 0
    // wide.
    if (w <= 0) return;
    // The page changes when the scroll passes the middle between two pages. With a width of 320,
    // an offset of 159 gives floor(-0.003) + 1 = 0, an offset of 160 gives floor(0) + 1 = 1, and
    // 320 still gives 1.
    const long page = static_cast<long>(std::floor((scrollView.contentOffset().x - w / 2) / w)) + 1;
    plannerView_->pageControl()->setCurrentPage(page);
    auto& d = skyvelaUserDefaults();
    d.setObject(page, "planner_infoWindowPage");
    d.synchronize();
}

void PlannerViewController::plannerInfoPanelWillBeginDragging(PlannerInfoPanel&, platform::ScrollView&) {
    // A finger on the panel takes over from the dots, so plannerInfoPanelDidScroll follows the
    // scroll again.
    pageControlUsed_ = false;
}

void PlannerViewController::plannerInfoPanelDidEndDecelerating(PlannerInfoPanel&, platform::ScrollView&) {
    pageControlUsed_ = false;
}

void PlannerViewController::pageControlPageDidChange(KTPageControl& control) {
    if (!plannerView_) return;
    plannerView_->infoPanel()->scrollToPage(static_cast<int>(control.currentPage()), true);
    auto& d = skyvelaUserDefaults();
    d.setObject(control.currentPage(), "planner_infoWindowPage");
    d.synchronize();
    // From here on the reports of the animated scroll are ignored. Otherwise a move from page 0 to
    // page 2 would pass page 1 on its way and set the dots and the stored page to it. The flag is
    // cleared when the user drags or a deceleration ends.
    pageControlUsed_ = true;
}

void PlannerViewController::plannerInfoPanelDidTapOnMjd(PlannerInfoPanel&, double mjd, bool useSeconds) {
    generator_->impactOccurred();
    const platform::Date date = DateEphemeris::dateFromModifiedJulianDay(mjd, useSeconds);
    if (plannerView_) plannerView_->timeWheel()->jumpToTimeInterval(date.timeIntervalSinceReferenceDate());
}

// Takes the height in the user's units, not in metres. Callers that hold metres must convert
// first, as didChangeWithMapSettings does.
void PlannerViewController::didChangeObjectHeight(float value) {
    // Units value 1 means feet here: an entry of 10 becomes 3.048 metres. With any other value the
    // number is already metres.
    const float metres = DistanceUnitsManager::sharedInstance().currentUnits() == 1 ? value * 0.3048f : value;
    plannerManager_->setObjectHeight(metres);
    if (plannerView_) plannerView_->infoPanel()->refreshShadows();
    // The shadow lengths are asked for after setObjectHeight, as they depend on the new height.
    if (mapRendererView_)
        mapRendererView_->setSunShadowLength(static_cast<float>(plannerManager_->getSunShadowLength()),
                                             static_cast<float>(plannerManager_->getMoonShadowLength()));
}

void PlannerViewController::plannerInfoPanelDidTapEclipseButton(PlannerInfoPanel&, InfoPanelButton& b) {
    // eclipseLayers_ is used without a check in these answers and in didChangeWithMapSettings, so
    // it must exist before the panel or the layers screen can call back.
    eclipseLayers_->didTapEclipseButton(b);
}

void PlannerViewController::plannerInfoPanelDidTapMeteorShowerButton(PlannerInfoPanel&, InfoPanelButton& b) {
    eclipseLayers_->didTapMeteorShowerButton(b);
}

void PlannerViewController::plannerInfoPanelEclipseDrawingClicked(PlannerInfoPanel&) {
    eclipseLayers_->eclipseDrawingClicked();
}

// ---- Layers -----------------------------------------------------------------------------------------------

void PlannerViewController::mapButtonsControllerDidTapLayersButton(MapButtonsController& controller,
                                                                   MapLayersButton& button) {
    controller.dismissBar();
    const auto& settings = plannerManager_->mapSettings();
    // The year is put on the live settings before they are copied below, so the screen's copy
    // starts with the year of the planner's date.
    if (settings->meteorShowerLayer())
        settings->meteorShowerLayer()->setSelectedYear(DateEphemeris::yearValue(plannerManager_->currentDate()));
    // The screen works on a copy. Its edits do not touch the planner until they come back through
    // didChangeWithMapSettings, which needs two separate objects to find out what changed.
    auto screen = MapLayersViewController::initWithMapSettings(settings->makeCopy());
    screen->setDelegate(std::static_pointer_cast<MapLayersViewControllerDelegate>(self()));
    std::optional<platform::Rect> anchor;
    // A frame is given in the coordinates of the superview, so the superview does the conversion
    // to the planner's view. A button that is not in any view gives no anchor.
    if (button.superview()) anchor = button.superview()->convertRect(button.frame(), view().get());
    presentModally(screen, anchor, platform::PopoverArrowDirection::Down,
                   {MapLayersViewController::kPopoverWidth, MapLayersViewController::kPopoverHeight});
}

// Answer of the layers screen. Null settings mean there is nothing to apply, and the screen is
// just dismissed.
void PlannerViewController::didChangeWithMapSettings(const std::shared_ptr<MapSettings>& settings,
                                                     MapLayersViewController& screen) {
    if (settings) didChangeWithMapSettings(*settings, &screen);
    else dismissPresented();
}

// Brings the planner to the state in next by comparing it part by part with the live settings, and
// refreshes map, panel and wheel for the parts that differ. The settings are updated before the
// views, since the views are set from current. The screen is null when a plan is being loaded:
// then nothing is dismissed.
void PlannerViewController::didChangeWithMapSettings(const MapSettings& next, platform::ViewController* screen) {
    const auto& current = plannerManager_->mapSettings();
    auto panel = plannerView_ ? plannerView_->infoPanel() : nullptr;
    if (next.plannerMode() != current->plannerMode()) {
        current->updatePlannerMode(next.plannerMode());
        // Drone mode brings its own calculator, whatever tool next names. That tool is passed to
        // the calculator manager but not written to the settings, so current keeps the tool it had
        // before drone mode.
        const auto tool = next.plannerMode() == PlannerMode::Drone ? MapCalculatorType::Drone : next.currentMapTool();
        if (next.plannerMode() != PlannerMode::Drone) current->updateMapCalculator(tool);
        if (calculatorManager_) calculatorManager_->updateCurrentCalculatorWithCalculatorType(static_cast<long>(tool), std::nullopt);
        // Comes last, when the settings and the calculator already hold the new mode that
        // updatePlannerMode acts on.
        updatePlannerMode();
    } else if (next.plannerMode() != PlannerMode::Drone && next.currentMapTool() != current->currentMapTool()) {
        current->updateMapCalculator(next.currentMapTool());
        if (calculatorManager_)
            calculatorManager_->updateCurrentCalculatorWithCalculatorType(static_cast<long>(next.currentMapTool()), std::nullopt);
    }
    if (next.mapType() != current->mapType()) {
        current->setMapType(next.mapType());
        // A raw value that matches no map type shows the hybrid map, while the settings keep the
        // raw value as it came.
        if (mapView_) mapView_->setMapType(MapType::fromRaw(next.mapType()).value_or(MapType::googleHybrid));
        didChangeMapType();
    }
    if (!next.shadowLayer()->isEqual(*current->shadowLayer())) {
        // Read before updateShadowLayer, which writes the new height over it; afterwards the
        // comparison below could no longer see a change.
        const float oldHeight = current->shadowLayer()->objectHeight();
        current->updateShadowLayer(*next.shadowLayer());
        if (mapRendererView_) mapRendererView_->setShowShadows(current->isShadowVisible());
        if (panel) panel->setToggleShadowButtonEnabled(current->isShadowVisible());
        if (oldHeight != next.shadowLayer()->objectHeight()) {
            const float h = next.shadowLayer()->objectHeight();
            // The layer holds metres but didChangeObjectHeight expects the user's units. With
            // feet, 3.048 metres is passed as 10 and turned back into 3.048 there.
            didChangeObjectHeight(DistanceUnitsManager::sharedInstance().currentUnits() == 1 ? h / 0.3048f : h);
        }
    }
    if (!next.twilightsLayer()->isEqual(*current->twilightsLayer())) {
        current->updateTwilightsLayer(*next.twilightsLayer());
        plannerManager_->twilightLayerChanged();
        if (mapRendererView_) mapRendererView_->setTwilightLayerEnabled(current->isTwilightsVisible());
        if (panel) panel->setToggleTwilightButtonEnabled(current->isTwilightsVisible());
    }
    // Sun first, then moon, with the same steps. A body whose layer is unchanged is skipped, so
    // changing only the moon does not recompute paths for the sun's sake.
    for (bool sun : {true, false}) {
        const auto& n = sun ? next.sunLayer() : next.moonLayer();
        const auto& c = sun ? current->sunLayer() : current->moonLayer();
        if (n->isEqual(*c)) continue;
        if (sun) current->updateSunLayer(*n);
        else current->updateMoonLayer(*n);
        // Mode 0 means no path is drawn, so the body's path is removed; any other mode has the
        // paths computed again. Bodies are numbered 0 for the sun and 1 for the moon.
        if (static_cast<int>(c->mode()) != 0) plannerManager_->refreshBodyPaths();
        else plannerManager_->removePathForBody(sun ? 0 : 1);
        plannerManager_->plannerDidChangeLayersVisiblity();
        if (panel) {
            panel->setToggleSunMoonButtonState(current->isSunVisible(), current->isMoonVisible());
            if (!sun) panel->updateTerrainApparentAltitudeData();
        }
        if (mapRendererView_) mapRendererView_->setNeedsDisplay();
        if (plannerView_) {
            if (sun) plannerView_->timeWheel()->setShowSun(current->isSunVisible());
            else plannerView_->timeWheel()->setShowMoon(current->isMoonVisible());
        }
    }
    if (!next.milkyWayLayer()->isEqual(*current->milkyWayLayer())) {
        current->updateMilkyWayLayer(*next.milkyWayLayer());
        if (panel) panel->setToggleMilkyWayButtonState(current->isMilkyWayVisible());
        plannerManager_->plannerDidChangeLayersVisiblity();
        if (mapRendererView_) mapRendererView_->setNeedsDisplay();
    }
    if (!next.eclipseLayer()->isEqual(*current->eclipseLayer())) {
        current->updateEclipseLayer(*next.eclipseLayer());
        // Tells the eclipse layers whether the change came from a screen (true) or from a plan
        // being loaded (false).
        eclipseLayers_->eclipseLayerChanged(screen != nullptr);
        if (panel) panel->setToggleEclipseButtonEnabled(current->eclipseLayer()->isVisible());
    }
    if (!next.meteorShowerLayer()->isEqual(*current->meteorShowerLayer())) {
        current->updateMeteorShowerlayer(*next.meteorShowerLayer());
        eclipseLayers_->meteorShowerLayerChanged();
        if (mapRendererView_) mapRendererView_->setNeedsDisplay();
    }
    if (panel) panel->updateTerrainApparentAltitudeData();
    // The geodesic choice lives in the user defaults and not in next, so it is compared with what
    // the manager is using now. The map is redrawn only if the two differ.
    const bool geodesics = skyvelaUserDefaults().boolForKey("global_use_geodesics");
    if (plannerManager_->drawGeodesicLines() != geodesics) {
        plannerManager_->setDrawGeodesicLines(geodesics);
        if (mapRendererView_) mapRendererView_->setDrawGeodesicLines(geodesics);
        refreshMap();
    }
    if (screen) dismissPresented();
}

// ---- Loading a plan ------------------------------------------------------------------------------------------

void PlannerViewController::loadPlan(const Planning& plan) {
    // Runs even when the plan cannot be shown yet, so earlier find results do not outlast the
    // request.
    plannerManager_->resetFindViews();
    if (!mapView_) {
        // Without a map the plan is only marked for loading later, and nothing else is changed.
        // The cast is needed because the mark is set on the plan itself, which arrives as const.
        const_cast<Planning&>(plan).setToLoadInPlanner();
        return;
    }
    // Stays set until the last line. There is no return in between; one added there would have to
    // clear the flag, or the planner would go on as if still loading.
    plannerManager_->setIsLoadingPlan(true);
    const auto& current = plannerManager_->mapSettings();
    if (auto s = plan.plannerMapSettings()) {
        // A layer the plan does not show takes over the planner's present mode, or the object
        // height for shadows, so that loading the plan does not replace the user's choice with the
        // values of a hidden layer.
        if (!s->sunLayer()->isVisible()) s->sunLayer()->setMode(current->sunLayer()->mode());
        if (!s->moonLayer()->isVisible()) s->moonLayer()->setMode(current->moonLayer()->mode());
        if (!s->shadowLayer()->isVisible()) s->shadowLayer()->setObjectHeight(current->shadowLayer()->objectHeight());
        didChangeWithMapSettings(*s, nullptr);
    }
    // Lookups still under way belong to the place being left, so they are cancelled before the
    // observer moves.
    cancelLookups(false);
    // R is the planner's live observer and O the plan's, which may be missing. The steps after
    // setObserver read the new place through R, so they rely on setObserver changing the object
    // that R already points to.
    auto R = plannerManager_->getObserver();
    auto O = plan.observer();
    // Asked after the plan's map settings were applied, so it is the plan's own mode that counts.
    // updatePlannerMode sets the same two values when it enters drone mode.
    if (O && plannerManager_->inDroneMode()) {
        O->setAdjustForHeightAboveHorizon(true);
        O->setAltitudeAtHorizon(0);
    }
    // An undo step is registered only if the pin really moves; loading a plan for the present
    // place adds none. The old place and region are captured here, before setRegion and
    // setObserver replace them.
    if (O && (O->coordinate().latitude != R->coordinate().latitude || O->coordinate().longitude != R->coordinate().longitude)) {
        std::weak_ptr<PlannerViewController> weak = self();
        const auto old = R->coordinate();
        const auto region = mapView_->region();
        undoManager_->registerUndo([weak, old, region] {
            if (auto s = weak.lock()) s->redoUndoObserverPosition(old, region);
        });
    }
    // A plan is outside input: a region or heading that is no place on the map is not applied.
    const auto region = plan.mapRegion();
    // The centre must lie within 90 degrees of latitude and 180 of longitude. The spans need no
    // check for finiteness: a NaN fails the comparison with 0, and an infinite span fails the
    // upper bound. A centre of 48, 2 with spans of 0.1 is applied; a span of 0 is not.
    const bool usableRegion = std::isfinite(region.center.latitude) && std::isfinite(region.center.longitude) &&
                              std::fabs(region.center.latitude) <= 90 && std::fabs(region.center.longitude) <= 180 &&
                              region.latitudeDelta > 0 && region.latitudeDelta <= 180 && region.longitudeDelta > 0 &&
                              region.longitudeDelta <= 360;
    if (usableRegion) mapView_->setRegion({region.center, {region.latitudeDelta, region.longitudeDelta}});
    // The calculators are loaded after the mode and tool were switched above, so the plan's values
    // go to the tool now in use. They are also saved as the defaults, and so outlast this plan.
    if (calculatorManager_) {
        calculatorManager_->loadFromJson(plan.plannerCalculatorSettings());
        calculatorManager_->saveDefaults();
        adjustMapAreaForDroneAltitude();
    }
    // A missing heading counts as 0. Values of 0, 360 and above, negative ones and NaN leave the
    // map's heading alone; 359.5 is applied.
    if (const double heading = plan.mapHeading().value_or(0); heading > 0 && heading < 360) mapView_->setHeading(heading, false);
    if (O) plannerManager_->setObserver(*O);
    if (pinView_) pinView_->setLocation(R->coordinate());
    if (mapRendererView_) mapRendererView_->setCenterLocation(R->coordinate());
    // Remains false if the plan has no zone or names one the system does not know. The zone is
    // then looked up from the place further down, once the position is set.
    bool zoneApplied = false;
    if (auto name = plan.timezone())
        if (auto zone = platform::TimeZone::timeZoneWithName(*name)) {
            if (plannerView_) plannerView_->timeWheel()->setTimeZoneStatus(0);
            timeZoneChanged(*zone);
            zoneApplied = true;
        }
    const platform::Date date = plan.date().value_or(plannerManager_->currentDate());
    plannerManager_->getAzimuthManager().updateMagneticDeclinationValueForDate(date, R->coordinate());
    // The position without registering another undo (the move was registered above).
    const bool wasSettingUp = settingUp_;
    // The old value is kept and put back instead of simply clearing the flag, because a plan may
    // be loaded while the planner is still setting up.
    settingUp_ = true;
    // The second argument asks for an altitude lookup, needed only when the plan came without a
    // valid altitude.
    setCurrentPosition(R->coordinate(), !R->isAltitudeValid());
    settingUp_ = wasSettingUp;
    if (!zoneApplied) updateTimeZoneAndAltitude(true, false);
    updateLatLonAltLabel();

    auto B = plannerManager_->getObstacle();
    auto P = plan.obstacle();
    if (P && P->isVisible()) {
        // The pin has to exist before the plan's values go in. Dropping it first also means that
        // setObstacle writes last, so the plan's place wins over wherever the pin was dropped.
        if (!B->isVisible()) dropObstaclePinWithAddActionToUndoManager(false, false);
        plannerManager_->setObstacle(*P);
        if (mapRendererView_) mapRendererView_->setObstaclePinLocation(B->coordinate());
        settingUp_ = true;
        // A plan that does not know the black pin's altitude looks it up, as for the red pin.
        setObstaclePosition(B->coordinate(), !B->isAltitudeValid());
        settingUp_ = wasSettingUp;
        recalculateObstacleData();
        refreshMap();
    } else {
        // Covers both a plan without an obstacle and one whose obstacle is hidden: a black pin
        // left from before must not stay on the map of the new plan.
        B->setIsVisible(false);
        removeObstaclePin();
    }
    if (plannerView_) {
        plannerView_->infoPanel()->setToggleObstacleButtonEnabled(P && P->isVisible());
        // The wheel gets the new place before it jumps to the plan's date.
        plannerView_->timeWheel()->setCurrentPosition(R->coordinate());
        plannerView_->timeWheel()->jumpToTimeInterval(date.timeIntervalSinceReferenceDate());
        plannerView_->deselectTabBarItem();
    }
    // The loaded state is stored while the loading flag is still up; the flag goes down as the
    // very last step.
    plannerManager_->saveSate();
    plannerManager_->setIsLoadingPlan(false);
}

// ---- Map tools ---------------------------------------------------------------------------------------------------

void PlannerViewController::updatePlannerMode() {
    const bool drone = plannerManager_->inDroneMode();
    auto observer = plannerManager_->getObserver();
    if (drone) {
        observer->setAdjustForHeightAboveHorizon(true);
        observer->setAltitudeAtHorizon(0);
        // In drone mode the observer sits at the centre of the map, and no altitude lookup is
        // asked for.
        if (mapView_) setCurrentPosition(mapView_->centerCoordinate(), false);
    } else {
        changePinAndLinesVisibilityWithShowLinesAndPin(true);
        // The pin still holds the previous mode here, as it is updated only further down. That is
        // how leaving drone mode is told from a call made while already out of it; moving
        // setInDroneMode above this test would break it.
        if (pinView_ && pinView_->inDroneMode()) {
            observer->setAdjustForHeightAboveHorizon(false);
            // On leaving drone mode the pin stays at the map's centre, now with an altitude
            // lookup, since drone mode placed it without one.
            if (mapView_) setCurrentPosition(mapView_->centerCoordinate(), true);
        }
        plannerManager_->blackPinDidChangePositionOrVisibility();
    }
    // Outside drone mode this enables undo and redo even when there is nothing to undo, so
    // updateUndoRedoButtonState must follow to set them properly.
    for (const auto& b : {repositionPinButton_, undoButton_, redoButton_})
        if (b) b->setIsDisabled(drone);
    if (!drone) updateUndoRedoButtonState();
    if (pinView_) pinView_->setInDroneMode(drone);
    refreshMap();
    updateCompassConstraints();
}

// Returns the compass's distance from the right edge as width and from the top as height, moved so
// that the compass does not lie under the calculator bar.
platform::Size PlannerViewController::compassMargins() {
    const platform::Size base = MapWithPlanViewController::compassMargins();
    const double r0 = base.width, t0 = base.height;
    auto tool = calculatorManager_ ? calculatorManager_->currentCalculator() : nullptr;
    auto bar = tool ? tool->mapCalculatorBar() : nullptr;
    // Without a bar on screen there is nothing to avoid. The usual margins hold, except that an
    // expanded map takes its top margin from the safe area.
    if (!bar || !bar->superview() || !compassImageView_ || !compassImageView_->superview() || !mapView_) {
        if (plannerView_ && plannerView_->isMapExpanded()) return {r0, plannerView_->safeAreaInsets().top};
        return base;
    }
    const platform::View* compassParent = compassImageView_->superview();
    // The bar and the compass may sit in different views, so the bar's frame is brought into the
    // coordinates of the compass's parent first.
    const platform::Rect B = bar->superview()->convertRect(bar->frame(), compassParent);
    const double W = mapView_->frame().size.width;
    const double c = compassImageView_->frame().size.width;
    const double space = W - B.maxX();
    // The compass fits beside the bar if the gap holds its margin, its width and 8 points more.
    // With a map 400 wide, a margin of 10 and a compass of 40, the gap must exceed 58: a bar
    // ending at 300 leaves 100, and the compass lines up with the bar's top.
    if (space > r0 + 8 + c) return {r0, B.minY()};
    // Too narrow, so the compass goes below the bar. Outside drone mode its right edge lines up
    // with the bar's: a bar ending at 360 of 400 gives a right margin of 40. In drone mode the
    // usual right margin stays.
    if (!plannerManager_->inDroneMode()) return {space, t0 + B.maxY()};
    return {r0, t0 + B.maxY()};
}

// Way for the calculators to open their own screens through the planner. A null screen is ignored,
// and without a sender there is no anchor, so the screen is not shown as a popover.
void PlannerViewController::showCalculatorViewController(const std::shared_ptr<platform::ViewController>& vc,
                                                         const std::shared_ptr<platform::View>& sender) {
    if (!vc) return;
    std::optional<platform::Rect> anchor;
    if (sender) anchor = sender->convertRect(sender->bounds(), view().get());
    // A value input hangs from the view that asked with its own arrow and size; any other screen
    // points up and takes the size it needs.
    auto arrows = platform::PopoverArrowDirection::Up;
    platform::Size size{0, 0};
    if (auto input = std::dynamic_pointer_cast<CalculatorInputValueViewController>(vc)) {
        arrows = input->arrowDirection();
        size = input->contentSize();
    }
    presentModally(vc, anchor, arrows, size);
}

// The screen passed in is not looked at; whatever the planner has presented is dismissed.
void PlannerViewController::dismissCalculatorViewController(const std::shared_ptr<platform::ViewController>&) {
    dismissPresented();
}

// The alert is presented directly, not through presentModally, as it brings its own button and
// needs neither a navigation bar nor Cancel.
void PlannerViewController::showCalculatorMessageWithTitle(const std::string& title, const std::string& message) {
    auto alert = platform::AlertController::create(title, message);
    alert->addAction(platform::AlertAction::create(platform::localizedString("button_ok", "Common"),
                                                   platform::AlertActionStyle::Cancel));
    presentViewController(alert, true);
}

// Pin and lines change together. The views take the opposite sense, hidden instead of shown, hence
// the negation; the map also has to be told to redraw.
void PlannerViewController::changePinAndLinesVisibilityWithShowLinesAndPin(bool show) {
    if (pinView_) pinView_->setHidden(!show);
    if (mapRendererView_) {
        mapRendererView_->setHideLines(!show);
        mapRendererView_->setNeedsDisplay();
    }
}

}  // namespace skyvela
