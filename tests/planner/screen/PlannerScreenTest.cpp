// The planner screen controller: pin moves with undo, look-ups and their answers, drone mode,
// the date-time picker's answer, the ignored-black-pin rule, memory warnings, plans to open,
// sharing and the panel's answers.
#include "tests/planner/screen/PlannerScreenTestSupport.h"

#include <filesystem>
#include <fstream>

#include "core/astro/DateEphemeris.h"
#include "core/geo/AltitudeRequestOperation.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/TimeZoneRequestOperation.h"
#include "map/MapView.h"
#include "planner/calculators/MapCalculator.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "planner/model/PlannerManager.h"
#include "platform/foundation/ZipArchive.h"
#include "planner/screen/plans/PlannerSaveViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/EscapeKey.h"
#include "shell/Planning.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/services/MailService.h"
#include "ui/CustomActivity.h"
#include "ui/CustomMailActivity.h"
#include "ui/DateTimePickerController.h"

using namespace plannerscreentest;

// Drives one planner controller end to end: every test opens the screen with open(), acts on it
// through its own methods, its delegate callbacks or simulated touches, and then reads the result
// from the model, the views or the user defaults. Time passes only when a test asks for it, so
// runFor() stands between an action and the check of anything animated or delayed, and
// finishLookups() lets the fixture's service answer before its results are read. User defaults,
// the database, the distance units, the mail service and the location source outlive the
// controller. What the screen consumes while opening, such as a plan to load, must therefore be in
// place before open(), and shared values that a test changes for itself are put back afterwards.
TEST_F(PlannerScreenTest, RedPinMovesAreUndoneAndRedoneWithTheirMapRegion) {
    open();
    auto& undo = controller->undoManager();
    EXPECT_FALSE(undo.canUndo());  // nothing done while the screen was set up can be undone
    // One move more than the undo stack holds: 31 moves leave 30 entries, so the oldest is dropped
    // and the pin ends at 46.5 + 31 * 0.01 = 46.81.
    for (int i = 1; i <= 31; ++i) controller->setCurrentPosition({46.5 + i * 0.01, 7.5}, false);
    EXPECT_EQ(undo.undoCount(), 30u);
    EXPECT_FALSE(controller->undoButton()->isDisabled());
    EXPECT_TRUE(controller->redoButton()->isDisabled());

    auto map = controller->mapView();
    // The region is read before the move, because undo has to bring back the map as it was when
    // the move was recorded.
    const auto regionBefore = map->region();
    controller->setCurrentPosition({40.0, 5.0}, false);
    // The map is scrolled away by hand, so an undo that restored only the pin would leave the
    // centre near 10, 10 and fail the region checks.
    map->setCenterCoordinate({10, 10});
    controller->undoButtonClicked();
    EXPECT_DOUBLE_EQ(redPin().latitude, 46.5 + 31 * 0.01);
    EXPECT_NEAR(map->region().center.latitude, regionBefore.center.latitude, 0.05);
    EXPECT_NEAR(map->region().center.longitude, regionBefore.center.longitude, 0.05);
    EXPECT_FALSE(controller->redoButton()->isDisabled());
    controller->redoButtonClicked();
    EXPECT_DOUBLE_EQ(redPin().latitude, 40.0);

    // The same coordinate records nothing; a new move clears redo.
    const auto count = undo.undoCount();
    // The pin's own coordinate is passed back in. If it were recorded, the user would meet an undo
    // step that changes nothing.
    controller->setCurrentPosition(redPin(), false);
    EXPECT_EQ(undo.undoCount(), count);
    // This undo puts a move on the redo side first; without it canRedo() could already be false
    // and the check after the new move would prove nothing.
    controller->undoButtonClicked();
    controller->setCurrentPosition({41.0, 5.0}, false);
    EXPECT_FALSE(undo.canRedo());
}

// The drop arrives as it does from the pin's delegate call. Latitude 86 is cut to 84 while
// longitude 10 passes unchanged, and the pin view has to show the cut value too, or the pin on the
// map and the place used for the calculations would differ.
TEST_F(PlannerScreenTest, DroppedPinIsKeptInsideTheMapsLatitudes) {
    open();
    controller->didDropPin(*controller->pinView(), {86.0, 10.0});
    EXPECT_DOUBLE_EQ(redPin().latitude, 84.0);
    EXPECT_DOUBLE_EQ(redPin().longitude, 10.0);
    EXPECT_DOUBLE_EQ(controller->pinView()->getLocation().latitude, 84.0);
}

TEST_F(PlannerScreenTest, LookUpsFollowTheRedPinAndAnswersForOtherPlacesAreDropped) {
    open();
    // Look-ups left over from opening are answered first, so that none of them lands in the middle
    // of the checks below.
    finishLookups();
    auto manager = controller->plannerModel();
    manager->setAutoDetectTimeZone(true);
    // A move far away asks for the zone and the ground altitude.
    controller->setCurrentPosition({-35.0, 139.0}, true);
    // Until the answer arrives the altitude holds a marker value instead of a height, so code
    // reading it in between must not treat it as metres.
    EXPECT_EQ(manager->getObserver()->altitude(), PinLocation::kAltitudeLookingUp);
    finishLookups();
    // The fixture's service answers with this zone for the southern place; the name only has to
    // differ from the starting zone to show that the answer came through.
    EXPECT_EQ(manager->currentTimeZone()->name(), "Asia/Tokyo");
    EXPECT_FALSE(manager->shouldReloadTimeZone());
    EXPECT_FLOAT_EQ(manager->getObserver()->altitude(), 500);

    // Answers for coordinates the pin has left (more than 0.00001 degree) are ignored.
    struct Case { double offset; bool applied; };
    // The two offsets lie on either side of the 0.00001 limit: 0.00002 is too far and is dropped,
    // 0.000005 counts as the same place. The dropped case runs first, so the zone is still
    // untouched when the second one changes it.
    for (auto c : {Case{0.00002, false}, Case{0.000005, true}}) {
        // Each pass starts from 100, a value the answer does not carry, so 250 means applied and
        // 100 means ignored.
        manager->getObserver()->setAltitude(100);
        manager->getObserver()->setAltitudeAccuracy(0);
        auto here = redPin();
        // An operation remembers the coordinate it was made for, and the callback compares that
        // with the pin. Handing it over directly gives exact control of the distance, with no
        // request involved.
        auto op = AltitudeRequestOperation::create({here.latitude + c.offset, here.longitude}, false);
        controller->webServiceRequestOperationDidLookUpAltitudeWithAccuracy(*op, 250, 0);
        EXPECT_FLOAT_EQ(manager->getObserver()->altitude(), c.applied ? 250 : 100) << c.offset;

        // Read anew in each pass, since the expected zone after a dropped answer is whatever was
        // current just before it.
        const std::string before = manager->currentTimeZone()->name();
        auto zoneOp = TimeZoneRequestOperation::create({here.latitude + c.offset, here.longitude});
        controller->webServiceRequestOperationDidLookUpTimezone(*zoneOp, platform::TimeZone::timeZoneWithName("America/Lima"));
        EXPECT_EQ(manager->currentTimeZone()->name(), c.applied ? "America/Lima" : before) << c.offset;
    }
}

TEST_F(PlannerScreenTest, StaleZoneAnswerDoesNotOverrideTheCurrentPlace) {
    open();
    finishLookups();
    auto manager = controller->plannerModel();
    manager->setAutoDetectTimeZone(true);
    controller->setCurrentPosition({-35.0, 139.0}, false);
    finishLookups();
    ASSERT_EQ(manager->currentTimeZone()->name(), "Asia/Tokyo");
    // The pin moves north; an answer for the old southern place arrives after the new one.
    auto old = TimeZoneRequestOperation::create(redPin());
    // The old operation was made from redPin() before this move, so it carries the southern
    // coordinate. Made after the move, it would count as a current answer and be applied.
    controller->setCurrentPosition({47.0, 8.0}, false);
    finishLookups();
    ASSERT_EQ(manager->currentTimeZone()->name(), "Europe/Zurich");
    // The flag is raised by hand so that a wrongly accepted answer would show twice: in the zone
    // name and in a cleared flag. A dropped answer must leave the flag up, because the reload it
    // stands for is still owed.
    manager->setShouldReloadTimeZone(true);
    controller->webServiceRequestOperationDidLookUpTimezone(*old, platform::TimeZone::timeZoneWithName("Asia/Tokyo"));
    EXPECT_EQ(manager->currentTimeZone()->name(), "Europe/Zurich");
    EXPECT_TRUE(manager->shouldReloadTimeZone());  // the stale answer does not clear the reload flag
}

TEST_F(PlannerScreenTest, DroneMovesAskForTheZoneOnceTheyRest) {
    open();
    finishLookups();
    auto manager = controller->plannerModel();
    manager->setAutoDetectTimeZone(true);
    // Drone mode is set after the opening look-ups are done, and both counters are read after
    // that, so the differences below come from the drone moves alone.
    manager->mapSettings()->setPlannerMode(PlannerMode::Drone);
    const int before = service.zoneHits;
    const std::size_t undoBefore = controller->undoManager().undoCount();
    // The moves come 0.3 seconds apart, and each has to restart the wait. A wait counted from the
    // first move would already have run out during the loop and sent a request too early.
    for (int i = 0; i < 5; ++i) {
        controller->setCurrentPosition({10.0 + i, 20.0 + i}, false);  // each more than 20 km away
        window->runFor(0.3);
    }
    finishLookups();
    EXPECT_EQ(service.zoneHits, before);  // still moving: nothing asked yet
    // Together with the 0.3 seconds after the last move, the pin has now rested for at least 0.8
    // seconds, which is enough for the postponed request to go out.
    window->runFor(0.5);
    finishLookups();
    // Five moves lead to a single request, for the place where the drone came to rest.
    EXPECT_EQ(service.zoneHits, before + 1);
    EXPECT_EQ(controller->undoManager().undoCount(), undoBefore);  // drone moves are not undoable
}

TEST_F(PlannerScreenTest, PickerDoneAppliesItsZoneOrStartsALookUp) {
    open();
    finishLookups();
    auto manager = controller->plannerModel();
    auto wheel = controller->plannerView()->timeWheel();
    // Starts from the opposite of what the picker will bring, so the automatic setting checked
    // below can only come from the picker's answer.
    manager->setAutoDetectTimeZone(false);
    manager->setShouldReloadTimeZone(true);

    auto picker = DateTimePickerController::create();
    picker->setDate(at(2025, 1, 2, 3, 4));
    picker->setTimeZone(platform::TimeZone::timeZoneWithName("America/New_York"));
    picker->setAutoDetectTimeZone(true);
    const int hits = service.zoneHits;
    // With automatic detection on, Done leads to a look-up instead of settling on the picker's New
    // York zone, so the service is hit exactly once more.
    controller->viewControllerDidCloseWithDone(*picker, true);
    finishLookups();
    EXPECT_EQ(service.zoneHits, hits + 1);
    // The wheel reports 0 once the automatic look-up has been answered, against 1 further down for
    // a zone chosen by hand.
    EXPECT_EQ(wheel->timeZoneStatus(), 0);
    EXPECT_TRUE(manager->autoDetectTimeZone());
    // Compared as seconds since a fixed reference, so a change of zone cannot hide or fake a wrong
    // moment.
    EXPECT_DOUBLE_EQ(manager->currentDate().timeIntervalSinceReferenceDate(),
                     at(2025, 1, 2, 3, 4).timeIntervalSinceReferenceDate());

    // The same picker answers again, now with a fixed zone: its New York zone is taken over
    // directly and written to the defaults together with the switched-off automatic flag.
    picker->setAutoDetectTimeZone(false);
    controller->viewControllerDidCloseWithDone(*picker, true);
    EXPECT_EQ(wheel->timeZoneStatus(), 1);
    EXPECT_EQ(manager->currentTimeZone()->name(), "America/New_York");
    EXPECT_EQ(skyvelaUserDefaults().stringForKey("planner_timezone"), "America/New_York");
    EXPECT_FALSE(skyvelaUserDefaults().boolForKey("planner_autotimezone"));
}

TEST_F(PlannerScreenTest, BlackPinNeverSeenIsSwitchedOffAfterFiveDays) {
    open();
    auto& d = skyvelaUserDefaults();
    // The rule concerns a black pin that is switched on but not seen on the map, so it has to be
    // on before the visits are counted.
    controller->plannerModel()->getObstacle()->setIsVisible(true);
    const char* kCounter = "planner_session_sessions_black_pin_not_visible";
    // Traced: after both calls of visit 1 the counter is 1, after visit 2 it is 2, and so on to 4.
    // The fifth visit reaches the limit, which switches the pin off and sets the counter back to
    // 0.
    for (int visit = 1; visit <= 5; ++visit) {
        // Each visit on another day; a second visit on the same day does not count.
        d.setObject(platform::Date::now().dateByAddingTimeInterval(-86400.0 * 2), "planner_session_date");
        controller->hideBlackPinIfNotUsed();
        controller->hideBlackPinIfNotUsed();
        // The fifth visit is left out because its counter has already been reset, as checked after
        // the loop.
        if (visit < 5) { EXPECT_EQ(d.integerForKey(kCounter), visit); }
    }
    EXPECT_EQ(d.integerForKey(kCounter), 0);
    EXPECT_FALSE(d.boolForKey("planner_obstacleToggle"));
    // boolForKey() also gives false for a missing key; this shows that the switch-off was really
    // stored.
    ASSERT_TRUE(d.objectForKey("planner_obstacleToggle"));

    // A visit in which the pin was seen resets the count.
    d.setObject(3L, kCounter);
    // The counter was seeded with 3 because it already stood at 0, where a reset could not be
    // seen.
    controller->dropObstaclePinWithAddActionToUndoManager(false, true);
    // The refresh works out whether the black pin is shown on the map, and hideBlackPinIfNotUsed()
    // relies on that result.
    controller->refreshMap();
    EXPECT_TRUE(controller->blackPinShownInMap());
    controller->hideBlackPinIfNotUsed();
    EXPECT_EQ(d.integerForKey(kCounter), 0);
    // The date of the last counted day goes together with the counter, so the next unseen visit
    // starts a fresh count.
    EXPECT_FALSE(d.objectForKey("planner_session_date"));
}

TEST_F(PlannerScreenTest, CoveredPlannerUnloadsOnMemoryWarningAndRebuilds) {
    open();
    controller->didReceiveMemoryWarning();
    EXPECT_TRUE(controller->plannerView());  // on screen: nothing is released
    // Another screen covers the planner; the run lets the transition end, so that the planner is
    // really off screen when the second warning comes.
    nav->pushViewController(platform::ViewController::create(), false);
    window->runFor(0.5);
    controller->didReceiveMemoryWarning();
    // The view, the planner view and the queue for place names have to go together: a leftover of
    // one would refer to a screen that no longer exists.
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_FALSE(controller->plannerView());
    EXPECT_FALSE(controller->geoNameOperationsQueue());
    // Going back loads the view again, and everything released above must be created a second
    // time, with the wheel visible and not merely allocated.
    nav->popViewController(false);
    window->runFor(0.5);
    ASSERT_TRUE(controller->plannerView());
    EXPECT_TRUE(controller->geoNameOperationsQueue());
    EXPECT_TRUE(window->isVisible(*controller->plannerView()->timeWheel()));
}

// Heading mode ends with the view a covered planner lets go on a memory warning: a turn of the
// device while it is covered has no wedge to place in a view that is gone, and the planner comes
// back whole, north up.
TEST_F(PlannerScreenTest, HeadingModeEndsWithTheViewOfACoveredPlanner) {
    // Swaps in a simulated source that offers a heading, and puts the former one back in the
    // destructor. That also happens when an ASSERT ends the test early, which plain code at the
    // end would miss.
    struct Compass {
        // Members are initialised before the constructor body runs, so this still holds the former
        // source when setCurrent() replaces it.
        std::shared_ptr<platform::LocationSource> previous = platform::LocationSource::current();
        Compass() {
            auto source = platform::SimulatedLocationSource::create();
            source->setHeadingAvailable(true);
            platform::LocationSource::setCurrent(source);
        }
        ~Compass() { platform::LocationSource::setCurrent(previous); }
    } compass;
    open();
    controller->headingButtonClicked();
    window->runFor(0.5);
    // Makes sure heading mode was really on; otherwise the checks at the end would pass without
    // anything having been switched off.
    ASSERT_TRUE(controller->isUpdatingHeading());
    nav->pushViewController(platform::ViewController::create(), false);
    window->runFor(0.5);
    controller->didReceiveMemoryWarning();
    ASSERT_FALSE(controller->isViewLoaded());
    // The turn comes while the planner has no view at all, so the controller has to get through it
    // without touching the heading wedge.
    window->rotate(true);
    window->runFor(0.5);
    nav->popViewController(false);
    window->runFor(0.5);
    EXPECT_FALSE(controller->isUpdatingHeading());
    EXPECT_FALSE(controller->headingAngleView());
    ASSERT_TRUE(controller->plannerView());
    EXPECT_TRUE(window->isVisible(*controller->plannerView()->timeWheel()));
}

// The map expanded over the whole screen hides the bar with the way back: Escape brings the map
// back to its place and the bar with it, and the next Escape goes back.
TEST_F(PlannerScreenTest, EscapeOverTheExpandedMapBringsTheBarBack) {
    for (const auto& profile : {platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::tabletLandscape()}) {
        SCOPED_TRACE(profile.name);
        open({46.5, 7.5}, profile);
        // A plain controller is placed below the planner, since the second Escape needs a screen
        // to go back to.
        nav->setViewControllers({platform::ViewController::create(), controller}, false);  // over the menu
        window->runFor(0.5);
        ASSERT_TRUE(controller->expandMapButton());
        controller->expandMapButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
        window->runFor(0.6);
        ASSERT_TRUE(controller->plannerView()->isMapExpanded());
        ASSERT_TRUE(nav->isNavigationBarHidden());
        // performEscape() tells whether anything took the key. A false here would mean that the
        // user is stuck with a hidden bar.
        ASSERT_TRUE(platform::performEscape(window->window()));
        window->runFor(0.6);
        EXPECT_FALSE(controller->plannerView()->isMapExpanded());
        EXPECT_FALSE(nav->isNavigationBarHidden());
        // The first Escape must stop at the map: one that also left the planner would skip a step.
        EXPECT_EQ(nav->topViewController(), controller);
        ASSERT_TRUE(platform::performEscape(window->window()));
        window->runFor(0.6);
        EXPECT_NE(nav->topViewController(), controller);
    }
}

// Whatever the map's tools show after the map took the whole screen (another tool used from the
// bar, the floating tool dropped in the basket, the bar locked open and its tools scrolled away),
// Escape still brings the map back to its place and the bar with it.
TEST_F(PlannerScreenTest, TheExpandedMapKeepsItsWayBackWhateverTheToolsShow) {
    enum class After { SwapPinsFromTheBar, FloatingToolDroppedInTheBasket, BarLockedAndScrolled };
    const std::pair<After, const char*> afters[] = {{After::SwapPinsFromTheBar, "swap pins from the bar"},
                                                    {After::FloatingToolDroppedInTheBasket, "tool in the basket"},
                                                    {After::BarLockedAndScrolled, "bar locked and scrolled"}};
    // Converts to window coordinates, which is what the touch calls expect, whatever view the
    // button sits in.
    const auto centre = [](const platform::View& v) {
        const auto f = v.convertRect(v.bounds(), nullptr);
        return platform::Point{f.midX(), f.midY()};
    };
    for (const auto& profile : {platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::compactPhone(),
                                platform::DeviceProfile::tabletLandscape()})
        for (const auto& [after, what] : afters) {
            SCOPED_TRACE(profile.name + ", " + what);
            // The lock is kept in the defaults, so the round that locks the bar would otherwise
            // hand a locked bar to the next profile.
            skyvelaUserDefaults().setBool(false, kPlannerBarLockedKey);
            open({46.5, 7.5}, profile);
            nav->setViewControllers({platform::ViewController::create(), controller}, false);  // over the menu
            // With a black pin on the map the swap tool becomes usable, which the check below
            // confirms before the test depends on it.
            controller->dropObstaclePinWithAddActionToUndoManager(false, true);
            window->runFor(0.5);
            auto& tools = *controller->plannerView()->mapButtonsController();
            ASSERT_FALSE(controller->swapPinsButton()->isDisabled());
            // The tools sit behind this button, so the bar is opened before the expand tool is
            // tapped. Real taps are used here because the tapped tool then becomes the floating
            // one.
            window->tap(tools.moreButton());
            window->runFor(0.5);
            window->tap(*controller->expandMapButton());
            window->runFor(0.6);
            ASSERT_TRUE(controller->plannerView()->isMapExpanded());
            ASSERT_TRUE(nav->isNavigationBarHidden());
            ASSERT_TRUE(tools.activeButton());
            if (after == After::SwapPinsFromTheBar) {
                window->tap(tools.moreButton());
                window->runFor(0.5);
                window->tap(*controller->swapPinsButton());
            } else if (after == After::FloatingToolDroppedInTheBasket) {
                // Both centres are taken before the touch begins; the button follows the finger,
                // so reading it later would shift the path.
                const auto from = centre(*tools.activeButton()), to = centre(tools.moreButton());
                window->touchDown(from);
                // The finger rests before it moves, so the touch is taken as picking up the tool
                // and not as a tap or a swipe.
                window->runFor(0.8);
                // Moves in eighths of the way, for example half of it at i = 4, with a little time
                // after each step so that the tool can follow. At i = 8 the finger is exactly over
                // the basket.
                for (int i = 1; i <= 8; ++i) {
                    window->touchMove({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
                    window->runFor(0.05);
                }
                window->touchUp(to);
            } else {
                window->tap(tools.moreButton());
                window->runFor(0.5);
                // (On a phone the padlock ends the strip.)
                const auto strip = centre(tools.scrollView());
                // Each swipe covers 280 points to the left. Three of them, each given a second to
                // come to rest, bring the padlock into reach even on the narrowest phone in the
                // list.
                for (int swipe = 0; swipe < 3; ++swipe) {
                    window->pan({strip.x + 140, strip.y}, {strip.x - 140, strip.y});
                    window->runFor(1.0);
                }
                window->tap(tools.padlockButton());
                window->runFor(0.5);
                ASSERT_TRUE(tools.isLocked());
            }
            window->runFor(0.6);
            // An EXPECT and not an ASSERT, so that one failing combination does not keep the rest
            // of the nine from running, or the defaults from being put back at the end.
            EXPECT_TRUE(platform::performEscape(window->window())) << "Escape finds a way back";
            window->runFor(0.6);
            EXPECT_FALSE(controller->plannerView()->isMapExpanded());
            EXPECT_FALSE(nav->isNavigationBarHidden());
            EXPECT_EQ(nav->topViewController(), controller);
        }
    // The last round leaves the bar locked, and the defaults outlive this test.
    skyvelaUserDefaults().setBool(false, kPlannerBarLockedKey);
}

// The map over the whole screen keeps Escape's way back through what may come after: a turn of
// the device, and a screen over the planner with a memory warning meanwhile.
TEST_F(PlannerScreenTest, TheExpandedMapKeepsItsWayBackThroughATurnAndAMemoryWarning) {
    for (int path = 0; path < 2; ++path) {
        SCOPED_TRACE(path == 0 ? "turned" : "covered during a memory warning");
        open({46.5, 7.5}, platform::DeviceProfile::tabletLandscape());
        nav->setViewControllers({platform::ViewController::create(), controller}, false);
        window->runFor(0.5);
        controller->expandMapButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
        window->runFor(0.6);
        ASSERT_TRUE(nav->isNavigationBarHidden());
        if (path == 0) {
            window->rotate(false);
            window->runFor(0.6);
        } else {
            nav->pushViewController(platform::ViewController::create(), false);
            window->runFor(0.6);
            // Sent through the application, so the covered planner hears of it the way it would
            // from the system and not by a direct call.
            platform::Application::shared().receiveMemoryWarning();
            window->runFor(0.6);
            nav->popViewController(false);
            window->runFor(0.6);
        }
        ASSERT_EQ(nav->topViewController(), controller);
        ASSERT_TRUE(platform::performEscape(window->window())) << "Escape finds a way back";
        window->runFor(0.6);
        // Two outcomes are accepted. If the map was still expanded, the first Escape only restored
        // it and a second one is needed to leave; if the planner came back with the map in its
        // place, the first Escape has already left it.
        if (nav->topViewController() == controller) {
            EXPECT_FALSE(nav->isNavigationBarHidden());
            ASSERT_TRUE(platform::performEscape(window->window()));
            window->runFor(0.6);
        }
        EXPECT_NE(nav->topViewController(), controller);
    }
}

TEST_F(PlannerScreenTest, PlanToLoadOpensAfterTheFirstLayoutAndIsRemoved) {
    // A saved plan far from the red pin, in another zone.
    auto plan = database->managedObjectContext()->insertNewObject<Planning>();
    plan->setName(std::string("Dawn"));
    plan->setLatitude(-33.9);
    plan->setLongitude(18.4);
    plan->setAltitude(10.0f);
    plan->setDate(at(2023, 3, 4, 5, 6));
    plan->setTimezone(std::string("Africa/Johannesburg"));
    plan->setMapCenterLat(-33.9);
    plan->setMapCenterLng(18.4);
    plan->setMapDeltaLat(1);
    plan->setMapDeltaLng(1);
    // Saved before its identifier is read, so the reference kept in the defaults names a plan that
    // is really in the store.
    ASSERT_TRUE(database->managedObjectContext()->save());
    // Has to be written before open(), since the screen looks for it while it is being set up.
    skyvelaUserDefaults().setObject(plan->objectID().URIRepresentation(), "planner_plan_to_load");
    open();
    // The key is used once: if it stayed, every later opening would jump to this plan again.
    EXPECT_FALSE(skyvelaUserDefaults().objectForKey("planner_plan_to_load"));
    EXPECT_NEAR(redPin().latitude, -33.9, 1e-9);
    EXPECT_EQ(controller->plannerModel()->currentTimeZone()->name(), "Africa/Johannesburg");
    EXPECT_DOUBLE_EQ(controller->plannerModel()->currentDate().timeIntervalSinceReferenceDate(),
                     at(2023, 3, 4, 5, 6).timeIntervalSinceReferenceDate());
    EXPECT_TRUE(controller->undoManager().canUndo());  // the move to the plan can be undone
}

TEST_F(PlannerScreenTest, PlanToLoadThatIsGoneIsSkippedAndRemoved) {
    // A reference that matches no stored plan. It has to be removed as well, or each opening would
    // try it again, and the pin stays at its starting latitude of 46.5.
    skyvelaUserDefaults().setObject(std::string("x-skyvela://nowhere/Planning/p42"), "planner_plan_to_load");
    open();
    EXPECT_FALSE(skyvelaUserDefaults().objectForKey("planner_plan_to_load"));
    EXPECT_NEAR(redPin().latitude, 46.5, 1e-9);
}

TEST_F(PlannerScreenTest, MapTypeDefaultsToNine) {
    open();
    EXPECT_EQ(controller->mapType().rawValue(), 9);
    // The type is read from the defaults when asked for, so a new value counts at once without
    // reopening the screen. The 9 above stands for a key that is not there.
    skyvelaUserDefaults().setObject(2L, kUserDefaultsMapType);
    EXPECT_EQ(controller->mapType().rawValue(), 2);
}

namespace {
// The "plan.kml" of a shared archive.
std::string planKml(const std::string& path) {
    // Gives an empty string both when the archive cannot be opened and when it has no such entry,
    // so callers need no separate check for either.
    auto zip = platform::ZipReader::open(path);
    auto bytes = zip ? zip->read("plan.kml") : std::nullopt;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}
}  // namespace

TEST_F(PlannerScreenTest, ShareWritesThePlanAsKmzAndLeavesNoPlanBehind) {
    open();
    const auto path = controller->writePlanKmz();
    ASSERT_TRUE(path);
    // The name is fixed, so a later share writes to the same place; the file item of the sheet is
    // compared with this path further down.
    EXPECT_EQ(*path, platform::ContainerPaths::cachesDirectory() + "/plan.kmz");
    const std::string kml = planKml(*path);
    auto doc = platform::KMLDocument::parse(kml);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->placemarks.size(), 1u);
    ASSERT_TRUE(doc->placemarks[0].point);
    EXPECT_NEAR(doc->placemarks[0].point->latitude, 46.5, 1e-6);
    // Writing the archive must not leave a plan in the database, where it would turn up among the
    // ones the user saved.
    EXPECT_TRUE(database->managedObjectContext()->executeFetchRequest(Planning::fetchRequest()).empty());

    // The share item offers the file, the coordinate and the mail, calendar, copy and maps entries.
    controller->showActionSheet();
    window->runFor(0.6);
    // The sheet can be presented by the navigation controller or by the planner itself, so both
    // are asked.
    auto presented = nav->presentedViewController() ? nav->presentedViewController() : controller->presentedViewController();
    auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(presented);
    ASSERT_TRUE(sheet);
    bool file = false;
    for (const auto& item : sheet->activityItems())
        file = file || (item.kind == platform::ActivityItem::Kind::File && item.text == *path);
    EXPECT_TRUE(file);
    int ours = 0;
    // Adds 1 for each activity of the planner's own kind; the system's entries fail the cast and
    // add 0.
    for (const auto& a : sheet->availableActivities())
        ours += std::dynamic_pointer_cast<CustomActivity>(a) != nullptr;
    EXPECT_EQ(ours, 4);
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomMailActivity>(sheet->availableActivities().front()));
    // Asked again because showing the sheet prepares the plan file too, and that path must clean
    // up just like the direct call.
    EXPECT_TRUE(database->managedObjectContext()->executeFetchRequest(Planning::fetchRequest()).empty());
}

namespace {

// Keeps the messages instead of handing them to a mail client.
struct RecordingMailService : platform::MailService {
    std::vector<platform::MailMessage> sent;
    // Says yes regardless of the machine, so the test does not depend on a mail client being set
    // up there.
    bool canSendMail() override { return true; }
    platform::MailSendOutcome send(const platform::MailMessage& message) override {
        // Keeps a copy, because the caller's message may be gone by the time the test reads it.
        sent.push_back(message);
        return {platform::MailComposeResult::Sent, "", std::nullopt};
    }
};

}  // namespace

TEST_F(PlannerScreenTest, ShareByMailSendsTheLinkAndThePlan) {
    // The test holds its own pointer, so the recorded messages stay readable after the service is
    // taken off again.
    auto mail = std::make_shared<RecordingMailService>();
    platform::MailService::setShared(mail);
    open();
    controller->showActionSheet();
    window->runFor(0.6);
    auto presented = nav->presentedViewController() ? nav->presentedViewController() : controller->presentedViewController();
    auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(presented);
    ASSERT_TRUE(sheet);
    std::shared_ptr<CustomMailActivity> entry;
    for (const auto& a : sheet->availableActivities())
        if (auto m = std::dynamic_pointer_cast<CustomMailActivity>(a)) entry = m;
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title(), platform::localizedString("action_share_by_email", "Common"));
    entry->performActivity();
    // Sending may take place after performActivity() has returned, so the window runs until
    // nothing is pending.
    window->runUntilIdle();
    // Taken off before the checks on the message, since a failing ASSERT there would leave the
    // recorder in place for later tests.
    platform::MailService::setShared(nullptr);

    ASSERT_EQ(mail->sent.size(), 1u);
    const auto& message = mail->sent.front();
    EXPECT_EQ(message.subject, platform::localizedString("share_planner_mail_subject", "Common"));
    // The body links the plan; the link opens it at the red pin.
    const auto start = message.htmlBody.find("href=\"");
    ASSERT_NE(start, std::string::npos) << message.htmlBody;
    // The text href=" has six characters, so the link starts at start + 6. If it were found at 10
    // and the closing quote at 40, the link would be the 24 characters from 16 on.
    const auto end = message.htmlBody.find('"', start + 6);
    const std::string link = message.htmlBody.substr(start + 6, end - start - 6);
    EXPECT_FALSE(link.empty());
    // A tag character inside would mean that the closing quote was missed and the piece ran on
    // into the markup.
    EXPECT_EQ(link.find('<'), std::string::npos);
    // The plan rides along as a KMZ with its placemark at the red pin.
    const platform::MailAttachment* kmz = nullptr;
    // The length is tested first, because size() - 4 would wrap round to a huge number for names
    // shorter than the ending.
    for (const auto& a : message.attachments)
        if (a.fileName.size() > 4 && a.fileName.substr(a.fileName.size() - 4) == ".kmz") kmz = &a;
    ASSERT_TRUE(kmz);
    // The archive reader opens a path and not bytes in memory, so the attachment is written to a
    // temporary file first.
    const std::string copy = std::string(SKYVELA_TEST_TMP_DIR) + "/mailed.kmz";
    std::filesystem::create_directories(SKYVELA_TEST_TMP_DIR);
    {
        // The inner block closes the stream, which flushes it; without that, the archive could be
        // read back incomplete.
        std::ofstream out(copy, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kmz->data.data()), static_cast<std::streamsize>(kmz->data.size()));
    }
    auto doc = platform::KMLDocument::parse(planKml(copy));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->placemarks.size(), 1u);
    ASSERT_TRUE(doc->placemarks[0].point);
    EXPECT_NEAR(doc->placemarks[0].point->latitude, 46.5, 1e-6);
    EXPECT_TRUE(database->managedObjectContext()->executeFetchRequest(Planning::fetchRequest()).empty());
}

TEST_F(PlannerScreenTest, ObjectHeightInFeetIsStoredInMetres) {
    open();
    DistanceUnitsManager::sharedInstance().setCurrentUnits(1);
    // The value is taken in the current units: 10 feet times 0.3048 gives the 3.048 metres
    // expected in the model.
    controller->didChangeObjectHeight(10);
    // The units belong to a shared object, so they go back to metres for the tests that follow.
    DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
    EXPECT_NEAR(controller->plannerModel()->getObjectHeight(), 3.048, 1e-5);
}

TEST_F(PlannerScreenTest, WheelDragMovesThePlannersTime) {
    open();
    auto wheel = controller->plannerView()->timeWheel();
    const double before = controller->plannerModel()->currentDate().timeIntervalSinceReferenceDate();
    // A negative offset moves the time forward, by whole seconds: at 72.35 seconds per point, 10
    // points would make 723.5 and be cut to 723. Hence the trunc in the expected value.
    wheel->translateTimeIntervalByOffset(-10);
    EXPECT_DOUBLE_EQ(controller->plannerModel()->currentDate().timeIntervalSinceReferenceDate(),
                     before + std::trunc(10 * wheel->secondsPerPoint()));
}

namespace {

// A tool with a bar and a view, standing in for a real map tool.
class HostedTool : public MapCalculator {
public:
    std::shared_ptr<MapCalculatorBar> createCalculatorBar() override { return MapCalculatorBar::create(); }
    std::shared_ptr<MapCalculatorView> createCalculatorView() override { return MapCalculatorView::create(); }
    // The same type as the one it is registered under, so the manager and the tool agree on which
    // tool is active.
    MapCalculatorType type() const override { return MapCalculatorType::SunMoonSize; }
    int dayChanges = 0, timeChanges = 0;
    void didChangeDay() override { ++dayChanges; }
    void didChangeTime() override { ++timeChanges; }
};

}  // namespace

TEST_F(PlannerScreenTest, HostedToolGetsTheBarOverTheMapAndTheCompassMovesAroundIt) {
    // Registered before the tool is asked for; the manager builds a tool from its type through
    // this factory and needs no knowledge of the class.
    PlannerCalculatorManager::registerCalculatorFactory(
        MapCalculatorType::SunMoonSize,
        [](PlannerCalculatorManager&, const std::optional<platform::Json>&) { return MapCalculator::make<HostedTool>(); });
    open({46.5, 7.5}, platform::DeviceProfile::tabletLandscape());
    auto manager = controller->calculatorManager();
    manager->updateCurrentCalculatorWithCalculatorType(static_cast<long>(MapCalculatorType::SunMoonSize), std::nullopt);
    auto tool = std::dynamic_pointer_cast<HostedTool>(manager->currentCalculator());
    ASSERT_TRUE(tool);
    auto view = controller->plannerView();
    // Compares the objects themselves: the screen has to host the very bar that the tool made, not
    // another one of the same kind.
    ASSERT_EQ(view->calculatorBar(), tool->mapCalculatorBar());
    EXPECT_TRUE(tool->mapCalculatorBar()->isDescendantOf(controller->mapOverlayContainer().get()));

    // The time moves: the tool hears of it.
    view->timeWheel()->translateTimeIntervalByOffset(-100);
    // The exact number of notices is left open; what matters is that the wheel's change reaches
    // the tool through the manager.
    EXPECT_GT(tool->timeChanges, 0);

    // 684-point map: no room right of the 600-point bar, so the compass goes below it.
    const auto bar = tool->mapCalculatorBar()->frame();
    auto below = controller->compassMargins();
    // The top margin is the lower edge of the bar plus a gap of 14, and the right margin lines the
    // compass up with the bar's right end. Were that end at x = 642, the margin would be 684 - 642
    // = 42.
    EXPECT_DOUBLE_EQ(below.height, 14 + bar.maxY());
    EXPECT_DOUBLE_EQ(below.width, controller->mapView()->frame().size.width - bar.maxX());
    // Expanded to 1024 points: beside the bar, at its top.
    controller->expandMapButtonClicked();
    auto beside = controller->compassMargins();
    EXPECT_DOUBLE_EQ(beside.width, 14);
    // The frame is read again, because expanding the map lays out the bar anew and the earlier
    // copy may no longer fit.
    EXPECT_DOUBLE_EQ(beside.height, tool->mapCalculatorBar()->frame().minY());
    // Type 0 stands for no tool, and the bar has to leave the screen with the tool that owned it.
    manager->updateCurrentCalculatorWithCalculatorType(0, std::nullopt);
    EXPECT_FALSE(view->calculatorBar());
}

TEST_F(PlannerScreenTest, MiddleTapOnTheWheelOpensThePickerAsPopoverOnTabletsOnly) {
    struct Case { platform::DeviceProfile profile; bool popover; };
    for (const auto& c : {Case{platform::DeviceProfile::tabletLandscape(), true},
                          Case{platform::DeviceProfile::phonePortrait(), false}}) {
        open({46.5, 7.5}, c.profile);
        auto wheel = controller->plannerView()->timeWheel();
        // The middle of the wheel, 20 points below its top edge, converted to the window
        // coordinates that tap() works in.
        window->tap(wheel->convertPoint({wheel->bounds().size.width / 2, 20}, nullptr));
        window->runFor(0.6);
        auto presented = controller->presentedViewController();
        if (!presented) presented = this->nav->presentedViewController();
        ASSERT_TRUE(presented);
        // This local name hides the fixture's navigation controller, which is why the fixture's
        // one is written as this->nav around here.
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presented);
        ASSERT_TRUE(nav);
        EXPECT_TRUE(std::dynamic_pointer_cast<DateTimePickerController>(nav->topViewController()));
        EXPECT_EQ(presented->modalPresentationStyle() == platform::ModalPresentationStyle::Popover, c.popover);
        if (c.popover) {
            const auto rect = presented->popoverPresentationController()->sourceRect();
            // The popover has to point at the wheel, so its source must start at the wheel's top
            // edge, measured in the planner's view.
            EXPECT_NEAR(rect.minY(), wheel->convertRect(wheel->bounds(), controller->view().get()).minY(), 1e-6);
        }
        presented->presentingViewController()->dismissViewController(false);
        window->runFor(0.5);
        // Animations still running could hold on to views of this round or act on them after they
        // are gone.
        platform::Animator::shared().cancelAll();
        // The local pointers go first and then the fixture's, ending with the window, so the next
        // profile opens on a fresh screen with nothing kept alive from this one.
        nav.reset();
        presented.reset();
        this->nav.reset();
        controller.reset();
        window.reset();
    }
}

TEST_F(PlannerScreenTest, PickerClosedWithDoneIsDismissedAndFreesTheDateItem) {
    open();
    auto bar = controller->plannerView()->tabBar();
    std::shared_ptr<SVTabBarItem> dateItem;
    for (const auto& item : bar->items())
        if (item->tag() == PlannerView::kTabDate) dateItem = item;
    ASSERT_TRUE(dateItem);
    // Marked active by hand, so that its release at the end can be told from an item that was not
    // active at all.
    bar->setActiveItem(dateItem);
    controller->tabBarDidSelectItem(*bar, *dateItem);
    window->runFor(0.6);
    auto presented = nav->presentedViewController();
    ASSERT_TRUE(presented);
    auto picker = std::dynamic_pointer_cast<DateTimePickerController>(
        std::static_pointer_cast<platform::NavigationController>(presented)->topViewController());
    ASSERT_TRUE(picker);
    picker->setDate(at(2024, 12, 24, 18, 0));
    // Unlike a picker made by the test, this one is really on screen, so the same callback also
    // has to dismiss it.
    controller->viewControllerDidCloseWithDone(*picker, true);
    window->runFor(0.6);
    EXPECT_FALSE(nav->presentedViewController());
    // An item left active would stay highlighted although its picker is gone.
    EXPECT_FALSE(bar->activeItem());
    EXPECT_DOUBLE_EQ(controller->plannerModel()->currentDate().timeIntervalSinceReferenceDate(),
                     at(2024, 12, 24, 18, 0).timeIntervalSinceReferenceDate());
}

TEST_F(PlannerScreenTest, LoadAndSaveItemsOpenThePlanMenusAndTheLoadAnswersMoveThePlanner) {
    open();
    auto bar = controller->plannerView()->tabBar();
    // Gives an empty pointer when no item has the tag, which the ASSERTs after each call turn into
    // a clear failure.
    auto itemWithTag = [&](int tag) {
        for (const auto& item : bar->items())
            if (item->tag() == tag) return item;
        return std::shared_ptr<SVTabBarItem>();
    };
    // Menus come wrapped in a navigation controller, so the one on top of it is what counts; with
    // nothing presented the result is null.
    auto presentedTop = [&]() -> std::shared_ptr<platform::ViewController> {
        auto presented = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
        return presented ? presented->topViewController() : nullptr;
    };

    // Load: the menu hangs from the planner; a typed coordinate moves the red pin and the map keys.
    auto load = itemWithTag(PlannerView::kTabLoad);
    ASSERT_TRUE(load);
    bar->setActiveItem(load);
    controller->tabBarDidSelectItem(*bar, *load);
    window->runFor(0.6);
    auto menu = std::dynamic_pointer_cast<PlannerLoadViewController>(presentedTop());
    ASSERT_TRUE(menu);
    // The cast picks out the controller's delegate part, whose address can differ from that of the
    // controller, which has other base classes.
    EXPECT_EQ(menu->delegate().get(), static_cast<PlannerLoadViewControllerDelegate*>(controller.get()));
    // The test plays the menu's part and gives the answers itself, one after another, while the
    // menu stays on screen.
    controller->plannerLoadViewControllerDidSelectCoordinate(*menu, {-12.25, 130.5});
    EXPECT_NEAR(redPin().latitude, -12.25, 1e-9);
    EXPECT_NEAR(redPin().longitude, 130.5, 1e-9);
    EXPECT_DOUBLE_EQ(skyvelaUserDefaults().doubleForKey("planner_mapLat"), -12.25);
    EXPECT_FALSE(bar->activeItem());

    // A photo's place and time: the pin moves and the wheel jumps, the map keys stay.
    controller->plannerLoadViewControllerDidSelectCoordinateAndDate(*menu, {40.0, -3.5}, at(2022, 8, 12, 23, 0));
    EXPECT_NEAR(redPin().latitude, 40.0, 1e-9);
    // Still the latitude of the typed coordinate: a photo moves the pin to 40 but must not replace
    // the stored map position.
    EXPECT_DOUBLE_EQ(skyvelaUserDefaults().doubleForKey("planner_mapLat"), -12.25);
    // The wheel travels to the new time instead of jumping in one step, so it gets a second to
    // arrive and the check allows one second of difference.
    window->runFor(1);
    EXPECT_NEAR(controller->plannerModel()->currentDate().timeIntervalSinceReferenceDate(),
                at(2022, 8, 12, 23, 0).timeIntervalSinceReferenceDate(), 1);

    // Cancel only frees the item.
    controller->plannerLoadViewControllerDidSelectCoordinate(*menu, {10.0, 20.0});
    bar->setActiveItem(load);
    // The pin was put at 10, 20 just before, so a cancel that moved or reset it would show in the
    // latitude.
    controller->plannerLoadViewControllerDidCancel(*menu);
    EXPECT_FALSE(bar->activeItem());
    EXPECT_NEAR(redPin().latitude, 10.0, 1e-9);
    // The callback above only frees the item; the menu itself has to be closed, and be gone,
    // before the save menu can take its place.
    menu->cancel();
    window->runFor(0.6);
    EXPECT_FALSE(nav->presentedViewController());

    // Save: the save menu, answering to the planner.
    auto save = itemWithTag(PlannerView::kTabSave);
    ASSERT_TRUE(save);
    controller->tabBarDidSelectItem(*bar, *save);
    window->runFor(0.6);
    EXPECT_TRUE(std::dynamic_pointer_cast<PlannerSaveViewController>(presentedTop()));
}
