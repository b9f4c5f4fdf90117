// The shared frame of the information screens: top bar, paging header, main page, settings and
// the container's working time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneRequestOperation.h"
#include "info/LocationArchive.h"
#include "info/LocationInfoQuboGeocoding.h"
#include "info/NearestPlaceGeocoder.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "info/screen/LocationInfoQuboPositionPickerViewController.h"
#include "info/screen/LocationInfoQuboViewController.h"
#include "info/screen/MoonInfoViewController.h"
#include "info/screen/SunInfoViewController.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

void clearKeys() {
    auto& d = skyvelaUserDefaults();
    for (const char* key : {kBodyInfoLocationKey, kBodyInfoPlacemarkKey, kBodyInfoTrackLocationKey,
                            kBodyInfoAutoTimezoneKey, kBodyInfoTimezoneKey}) {
        d.removeObjectForKey(key);
    }
}

class InfoScreens : public ::testing::Test {
protected:
    void SetUp() override { clearKeys(); }
    void TearDown() override {
        clearKeys();
        LocationInfoQuboViewController::setTimeZoneLookupFactory({});
        applyWorkingTimeZone(platform::TimeZone::systemTimeZone());
    }
};

platform::Location turin() {
    platform::Location l;
    l.coordinate = {45.07, 7.69};
    l.horizontalAccuracy = 10;
    l.timestamp = platform::Date::now();
    return l;
}

class RecordingHeader : public LocationInfoQuboTabularDataHeaderViewProtocol {
public:
    void locationInfoQuboTabularDataHeaderViewGoBackOnePage() override { ++back; }
    void locationInfoQuboTabularDataHeaderViewAdvanceOnePage() override { ++forward; }
    int back = 0, forward = 0;
};

}  // namespace

TEST_F(InfoScreens, PanSpeedMovesTimeByWholeMinutes) {
    struct Case { double velocity; float minutes; };
    const Case cases[] = {{0, 0}, {10, 0}, {-10, 0}, {30, -1}, {-30, 1}, {45, -2}, {-100, 5}, {200, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity);
        EXPECT_EQ(LocationInfoQuboTopView::translationMinutesForVelocity(c.velocity), c.minutes);
    }
}

TEST_F(InfoScreens, PlaceLineFromPlacemarkOrCoordinates) {
    platform::Placemark titleOnly;
    titleOnly.name = "Mole";
    EXPECT_EQ(LocationInfoQuboTopView::locationText(turin(), std::nullopt).empty(), false);
    EXPECT_EQ(LocationInfoQuboTopView::locationText(std::nullopt, std::nullopt), "");
    const std::string withPlacemark = LocationInfoQuboTopView::locationText(turin(), titleOnly);
    EXPECT_NE(withPlacemark.find("Mole"), std::string::npos);
    EXPECT_EQ(withPlacemark.find(" - "), std::string::npos);
}

TEST_F(InfoScreens, PlacemarkArchiveRoundTrip) {
    platform::Placemark p;
    p.name = "Torino";
    p.country = "Italia";
    p.location = turin();
    const auto back = LocationArchive::placemarkFromData(LocationArchive::archivedDataWithPlacemark(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, p.name);
    EXPECT_EQ(back->country, p.country);
    ASSERT_TRUE(back->location);
    EXPECT_DOUBLE_EQ(back->location->coordinate.latitude, 45.07);
    EXPECT_FALSE(LocationArchive::placemarkFromData(LocationArchive::archivedDataWithLocation(turin())));
}

TEST_F(InfoScreens, PagingHeaderWidthsAndTouches) {
    auto header = LocationInfoQuboTabularDataHeaderView::create({0, 0, 375, 40});
    header->layoutSubviews();  // three equal columns by default
    EXPECT_NEAR(header->currentDataLabel()->frame().size.width, 341.0 / 3, 1e-9);
    // 0.7 of the 341 inner points, the rest shared by the sides.
    header->setCenterLabelWidthPercentage(0.7);
    header->layoutSubviews();
    EXPECT_NEAR(header->currentDataLabel()->frame().size.width, 238.7, 1e-9);
    EXPECT_NEAR(header->nextDataLabel()->frame().size.width, 51.15, 1e-9);

    auto recorder = std::make_shared<RecordingHeader>();
    header->setDelegate(recorder);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(header);
    const platform::Point prev{30, 20}, next{340, 20}, middle{187, 20};
    w.touchDown(prev); w.touchUp(next);  // lifted on the other label: nowhere
    w.touchDown(middle); w.touchUp(middle);
    EXPECT_EQ(recorder->back + recorder->forward, 0);
    w.touchDown(prev); w.touchUp(prev);
    w.touchDown(next); w.touchUp(next);
    EXPECT_EQ(recorder->back, 1);
    EXPECT_EQ(recorder->forward, 1);
}

TEST_F(InfoScreens, ZoneAppliedAtCreationAndSystemZoneBackAtRelease) {
    // Following the device with the automatic zone, the device's place keeps its own clock: on a
    // desktop the device is a place file, and the machine's zone says nothing of it.
    struct Case { const char* stored; bool track, autoZone; std::optional<platform::LocationCoordinate2D> place; const char* expected; };
    const Case cases[] = {
        {"Asia/Tokyo", false, false, std::nullopt, "Asia/Tokyo"},
        {"Not/AZone", false, false, std::nullopt, nullptr},                             // unknown: nothing changes
        {"Asia/Tokyo", true, true, platform::LocationCoordinate2D{46.0207, 7.7491}, "Europe/Zurich"},
        {"Asia/Tokyo", true, true, platform::LocationCoordinate2D{47.6062, -122.3321}, "America/Los_Angeles"},
        {"Asia/Tokyo", true, true, std::nullopt, "system"},                            // no place known yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : c.stored);
        clearKeys();
        applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("America/New_York"));
        auto& d = skyvelaUserDefaults();
        d.setObject(platform::PlistValue(std::string(c.stored)), kBodyInfoTimezoneKey);
        d.setBool(c.track, kBodyInfoTrackLocationKey);
        d.setBool(c.autoZone, kBodyInfoAutoTimezoneKey);
        if (c.place) {
            platform::Location l = turin();
            l.coordinate = *c.place;
            d.setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(l)), kBodyInfoLocationKey);
        }
        {
            auto screen = LocationInfoQuboViewController::create();
            const std::string expected = !c.expected ? "America/New_York"
                                         : std::string(c.expected) == "system" ? platform::TimeZone::systemTimeZone().name()
                                                                              : c.expected;
            EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), expected);
            EXPECT_EQ(CachedCalendar::timeZone().name(), expected);
        }
        EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), platform::TimeZone::systemTimeZone().name());
        EXPECT_EQ(d.stringForKey(kBodyInfoTimezoneKey).value_or(""), c.stored);
    }
}

// A fix of the followed device brings the zone of its place at once, and the zone is looked up
// too (a configured service has the last word); with the automatic zone off the zone stays.
TEST_F(InfoScreens, DeviceFixesBringTheirPlacesZone) {
    std::vector<platform::LocationCoordinate2D> asked;
    LocationInfoQuboViewController::setTimeZoneLookupFactory([&](platform::LocationCoordinate2D c) {
        asked.push_back(c);
        return std::shared_ptr<WebServiceRequestOperation>();  // nothing goes out
    });
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        clearKeys();
        asked.clear();
        applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("Etc/UTC"));
        skyvelaUserDefaults().setBool(true, kBodyInfoTrackLocationKey);
        skyvelaUserDefaults().setBool(automatic, kBodyInfoAutoTimezoneKey);
        auto screen = LocationInfoQuboViewController::create();
        auto nav = platform::NavigationController::create(screen);
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        w.show(nav);
        platform::Location zermatt = turin();
        zermatt.coordinate = {46.0207, 7.7491};
        screen->positionManagerDidUpdateToLocationGoodAccuracy(*screen->positionManager(), zermatt, true);
        EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), automatic ? "Europe/Zurich" : "Etc/UTC");
        w.runFor(0.5);
        EXPECT_EQ(asked.size(), automatic ? 1u : 0u);
        EXPECT_EQ(skyvelaUserDefaults().stringForKey(kBodyInfoTimezoneKey),
                  automatic ? std::optional<std::string>("Europe/Zurich") : std::nullopt);
    }
}

TEST_F(InfoScreens, QuickPlaceChangesLookUpTheLastPlaceOnlyAndLateAnswersLose) {
    std::vector<platform::LocationCoordinate2D> asked;
    LocationInfoQuboViewController::setTimeZoneLookupFactory([&](platform::LocationCoordinate2D c) {
        asked.push_back(c);
        return std::shared_ptr<WebServiceRequestOperation>();  // nothing goes out
    });
    auto screen = LocationInfoQuboViewController::create();
    auto nav = platform::NavigationController::create(screen);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(nav);
    screen->quboData()->setAutoDetectTimeZone(true);
    auto sender = platform::ViewController::create();
    platform::Location tokyo = turin();
    tokyo.coordinate = {35.68, 139.69};
    screen->locationInfoQuboMainInfoViewControllerDidChangeToLocation(*sender, turin(), false);
    w.runFor(0.2);
    screen->locationInfoQuboMainInfoViewControllerDidChangeToLocation(*sender, tokyo, false);
    w.runFor(0.5);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_DOUBLE_EQ(asked[0].latitude, 35.68);

    // An answer from a look-up that is not the latest one is dropped.
    auto stale = TimeZoneRequestOperation::create(turin().coordinate);
    const std::string before = platform::TimeZone::defaultTimeZone().name();
    screen->webServiceRequestOperationDidLookUpTimezone(*stale, platform::TimeZone::timeZoneWithName("Pacific/Fiji"));
    EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), before);
}

TEST_F(InfoScreens, MainPageTimerDaysAndShake) {
    applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    skyvelaUserDefaults().setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(turin())),
                                    kBodyInfoLocationKey);
    auto screen = LocationInfoQuboViewController::create();
    auto nav = platform::NavigationController::create(screen);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(nav);
    w.settle();
    auto page = screen->mainPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isTimerRunning());
    EXPECT_FALSE(page->bodyView()->topView()->locationLabel()->text().empty());

    // A day forward keeps the time of day and leaves real time.
    const double before = page->infoManager()->currentMjdDate();
    w.tap(*page->bodyView()->topView()->forwardButton());
    EXPECT_FALSE(page->isTimerRunning());
    EXPECT_NEAR(page->infoManager()->currentMjdDate() - before, 1.0, 1.0 / 24 + 1e-3);

    // Shake twice: back to the clock with exactly one timer.
    const std::size_t scheduledBefore = platform::RunLoop::main().scheduledCount();
    w.shake();
    w.shake();
    EXPECT_TRUE(page->infoManager()->isUpdatingInRealTime());
    EXPECT_TRUE(page->isTimerRunning());
    EXPECT_EQ(platform::RunLoop::main().scheduledCount(), scheduledBefore + 1);

    // A tap on the event strip at t: the instant goes 86.4 s past t, the top bar shows t.
    const double t = DateEphemeris::modifiedJulianDay(platform::Date::now()) - 2.25;
    page->locationInfoQuboBlockViewDidChangeDateToMjdDate(t, true);
    EXPECT_NEAR(page->infoManager()->currentMjdDate(), t + 0.001, 1e-9);
    auto expected = LocationInfoQuboTopView::create();
    expected->updateDate(DateEphemeris::dateFromModifiedJulianDay(t, true));
    EXPECT_EQ(page->bodyView()->topView()->dateTimeLabel()->text(), expected->dateTimeLabel()->text());
}

TEST_F(InfoScreens, SettingsReportsOnlyRealChangesAndAManualZoneMovesTheDay) {
    skyvelaUserDefaults().setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(turin())),
                                    kBodyInfoLocationKey);
    applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    auto screen = LocationInfoQuboViewController::create();
    auto nav = platform::NavigationController::create(screen);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(nav);
    w.settle();
    auto page = screen->mainPage();
    ASSERT_TRUE(page);
    page->doSettings();
    w.settle();
    auto settings = page->settingsViewController();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(w.findViewWithText(settings->dateDetailText()));

    // Done without changes: no new instant.
    LocationInfoQuboDateTimeChoice same{false, *settings->storedDate(), false,
                                        *platform::TimeZone::timeZoneWithName("Europe/Rome")};
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Europe/Rome")), kBodyInfoTimezoneKey);
    settings->dateTimePickerDidClose(true, same);
    EXPECT_TRUE(page->infoManager()->isUpdatingInRealTime());

    // A manual zone: applied at once, stored, and the day window follows it.
    const double startRome = page->infoManager()->mjdStart();
    LocationInfoQuboDateTimeChoice tokyo = same;
    tokyo.timeZone = *platform::TimeZone::timeZoneWithName("Asia/Tokyo");
    settings->dateTimePickerDidClose(true, tokyo);
    EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), "Asia/Tokyo");
    EXPECT_EQ(skyvelaUserDefaults().stringForKey(kBodyInfoTimezoneKey).value_or(""), "Asia/Tokyo");
    EXPECT_NE(page->infoManager()->mjdStart(), startRome);
    EXPECT_TRUE(page->infoManager()->isUpdatingInRealTime());  // the instant itself did not change
    page->doDone();
    w.settle();
    EXPECT_FALSE(page->settingsViewController());
}

// The pages show the place's clock; on a machine whose own zone reads that time otherwise (a
// machine in UTC, the place at Zermatt) the top bar names the place's zone after the time.
TEST_F(InfoScreens, TheTopBarNamesThePlacesZoneWhenTheMachineWouldReadTheTimeOtherwise) {
    const char* before = std::getenv("TZ");
    const std::optional<std::string> machineZone = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("TZ", "UTC", 1);
    platform::TimeZone::resetSystemTimeZone();
    const platform::TimeZone calendarZone = CachedCalendar::timeZone();
    const platform::Date noon = platform::Date::fromTimeIntervalSince1970(1797595200);  // 2026-12-18 12:00 UTC
    struct Case {
        const char* zone;
        const char* time;  // what the bar reads after "|"
    };
    for (const Case& c : {Case{"Europe/Zurich", "1:00 PM GMT+1"}, Case{"UTC", "12:00 PM"}, Case{"Asia/Tokyo", "9:00 PM GMT+9"}}) {
        SCOPED_TRACE(c.zone);
        const auto zone = *platform::TimeZone::timeZoneWithName(c.zone);
        CachedCalendar::setTimeZone(zone);
        applyWorkingTimeZone(zone);
        auto top = LocationInfoQuboTopView::create();
        top->updateDate(noon);
        const std::string text = top->dateTimeLabel()->text();
        const std::string shown = text.substr(text.find(" | ") + 3);
        // The formatters put a narrow space before AM and PM.
        std::string plain;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown.compare(i, 3, "\u202f") == 0) {
                plain += ' ';
                i += 2;
            } else {
                plain += shown[i];
            }
        }
        EXPECT_EQ(plain, c.time) << text;
    }
    CachedCalendar::setTimeZone(calendarZone);
    if (machineZone) setenv("TZ", machineZone->c_str(), 1);
    else unsetenv("TZ");
    platform::TimeZone::resetSystemTimeZone();
}

TEST_F(InfoScreens, RendersOnPhoneAndTablet) {
    applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Rome"));
    skyvelaUserDefaults().setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(turin())),
                                    kBodyInfoLocationKey);
    struct Case { const char* name; platform::DeviceProfile profile; platform::UserInterfaceStyle style; double topBar; };
    const Case cases[] = {
        {"phone_light", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Light, 192},
        {"phone_landscape_dark", platform::DeviceProfile::phoneLandscape(), platform::UserInterfaceStyle::Dark, 118},
        {"tablet_dark", platform::DeviceProfile::tabletPortrait(), platform::UserInterfaceStyle::Dark, 256},
        {"tablet_landscape_light", platform::DeviceProfile::tabletLandscape(), platform::UserInterfaceStyle::Light, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = LocationInfoQuboViewController::create();
        auto nav = platform::NavigationController::create(screen);
        platform::TestWindow w(c.profile);
        w.window().setOverrideUserInterfaceStyle(c.style);
        w.show(nav);
        w.settle();
        auto page = screen->mainPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->bodyView()->topView()->frame().size.height, c.topBar);
        EXPECT_TRUE(w.findViewWithText(page->bodyView()->topView()->dateTimeLabel()->text()));
        if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) {
            w.renderToPng(std::string(dir) + "/info_main_" + c.name + ".png");
        }
    }
}

TEST_F(InfoScreens, NearestShippedPlaceNamesThePageWithin30Km) {
    NearestPlaceGeocoder geocoder;
    struct Case { double lat, lng; const char* name; };
    const Case cases[] = {
        {45.07, 7.69, "Turin"},
        {45.07 + 0.2, 7.69, "Turin"},    // about 22 km north
        {45.07 + 0.35, 7.69, nullptr},   // about 39 km: none
        {0.0, -140.0, nullptr},          // open ocean
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat);
        const auto p = geocoder.placemarkNear({c.lat, c.lng});
        ASSERT_EQ(p.has_value(), c.name != nullptr);
        if (p) { EXPECT_EQ(p->name.value_or(""), c.name); }
    }

    // At a zone border the place of the point's own zone names it, though one across is nearer.
    const Case borders[] = {
        {31.7206, -106.4607, "Ciudad Juárez"},  // El Paso is 6 km away, in America/Denver
        {31.7587, -106.4869, "El Paso"},
        {1.4927, 103.7414, "Johor Bahru"},  // not Singapore, across the strait
        {1.2903, 103.8520, "Singapore"},
        {25.9017, -97.4975, "Brownsville"},  // not Matamoros
    };
    for (const Case& c : borders) {
        SCOPED_TRACE(c.name);
        const auto p = geocoder.placemarkNear({c.lat, c.lng});
        ASSERT_TRUE(p);
        EXPECT_EQ(p->name.value_or(""), c.name);
    }
    const auto fixture = std::make_shared<const std::vector<NearestPlaceGeocoder::Place>>(std::vector<NearestPlaceGeocoder::Place>{
        {"Near, across", "A", {10.0, 10.0}, "Zone/B"}, {"Far, same zone", "B", {10.2, 10.0}, "Zone/A"}});
    const NearestPlaceGeocoder zoned(fixture, [](platform::LocationCoordinate2D c) {
        return std::optional<std::string>(c.latitude > 10.05 ? "Zone/A" : "Zone/B");
    });
    EXPECT_EQ(zoned.placemarkNear({10.06, 10.0})->name.value_or(""), "Far, same zone");
    EXPECT_EQ(zoned.placemarkNear({10.04, 10.0})->name.value_or(""), "Near, across");
    // No place of the point's zone within 30 km: the nearest one still names it.
    const NearestPlaceGeocoder elsewhere(fixture, [](platform::LocationCoordinate2D) { return std::optional<std::string>("Zone/C"); });
    EXPECT_EQ(elsewhere.placemarkNear({10.06, 10.0})->name.value_or(""), "Near, across");

    // On the page: a stored name within 50 m is kept without a look-up, one 60 m away is replaced.
    LocationInfoQuboGeocoding::setGeocoderFactory([] { return std::make_unique<NearestPlaceGeocoder>(); });
    struct Stored { double offsetMetres; bool kept; };
    for (const Stored& s : {Stored{40, true}, Stored{60, false}}) {
        SCOPED_TRACE(s.offsetMetres);
        clearKeys();
        platform::Placemark old;
        old.name = "Old name";
        platform::Location near = turin();
        near.coordinate.latitude += s.offsetMetres / 111195.0;
        old.location = near;
        auto& d = skyvelaUserDefaults();
        d.setObject(platform::PlistValue(LocationArchive::archivedDataWithPlacemark(old)), kBodyInfoPlacemarkKey);
        d.setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(turin())), kBodyInfoLocationKey);
        auto screen = LocationInfoQuboViewController::create();
        auto nav = platform::NavigationController::create(screen);
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        w.show(nav);
        w.settle();
        const auto stored = d.dataForKey(kBodyInfoPlacemarkKey);
        ASSERT_TRUE(stored);
        EXPECT_EQ(LocationArchive::placemarkFromData(*stored)->name.value_or(""), s.kept ? "Old name" : "Turin");
        const std::string line = screen->mainPage()->bodyView()->topView()->locationLabel()->text();
        EXPECT_EQ(line.find(s.kept ? "Old name" : "Turin") != std::string::npos, true) << line;
    }
    LocationInfoQuboGeocoding::setGeocoderFactory({});
}

// A first visit with location services on but neither a place nor a device to follow asks for the
// place once; with a stored place nothing is asked.
TEST_F(InfoScreens, FirstVisitWithoutAPlaceAsksForOneOnce) {
    auto previous = platform::LocationSource::current();
    platform::LocationSource::setCurrent(platform::SimulatedLocationSource::create());
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        clearKeys();
        if (stored)
            skyvelaUserDefaults().setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(turin())),
                                            kBodyInfoLocationKey);
        auto screen = LocationInfoQuboViewController::create();
        auto nav = platform::NavigationController::create(screen);
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        w.show(nav);
        w.settle();
        auto presented = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
        EXPECT_EQ(presented != nullptr, !stored);
        if (presented) {
            EXPECT_TRUE(std::dynamic_pointer_cast<LocationInfoQuboPositionPickerViewController>(presented->topViewController()));
            nav->dismissViewController(false);
            w.settle();
            screen->viewDidAppear(false);  // appearing again asks no more
            w.settle();
            EXPECT_FALSE(nav->presentedViewController());
        }
    }
    platform::LocationSource::setCurrent(previous);
}

// The first visit of the sun and moon screens on a device that knows its place (location.json)
// follows the device at once: no question, the place on the page, in its own zone.
TEST_F(InfoScreens, FirstVisitFollowsTheDevicesPlace) {
    auto previous = platform::LocationSource::current();
    const std::string file = ::testing::TempDir() + "/info-first-visit-location.json";
    std::ofstream(file) << R"({"latitude": 46.0207, "longitude": 7.7491, "altitude": 1608})";
    platform::LocationSource::setCurrent(platform::FixedLocationSource::create(file));
    const std::function<std::shared_ptr<LocationInfoQuboViewController>()> screens[] = {
        [] { return SunInfoViewController::create(); }, [] { return MoonInfoViewController::create(); }};
    for (const auto& make : screens) {
        clearKeys();
        skyvelaUserDefaults().setBool(true, kBodyInfoAutoTimezoneKey);  // as shipped
        applyWorkingTimeZone(*platform::TimeZone::timeZoneWithName("Etc/UTC"));
        auto screen = make();
        auto nav = platform::NavigationController::create(screen);
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        w.show(nav);
        w.settle();
        EXPECT_FALSE(nav->presentedViewController()) << "no question asked";
        EXPECT_TRUE(skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey));
        ASSERT_TRUE(screen->quboData()->location());
        EXPECT_DOUBLE_EQ(screen->quboData()->location()->coordinate.latitude, 46.0207);
        EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), "Europe/Zurich");
    }
    // A choice made before (a fixed place) is kept.
    clearKeys();
    skyvelaUserDefaults().setBool(false, kBodyInfoTrackLocationKey);
    skyvelaUserDefaults().setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(turin())), kBodyInfoLocationKey);
    auto screen = SunInfoViewController::create();
    auto nav = platform::NavigationController::create(screen);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    w.show(nav);
    w.settle();
    EXPECT_FALSE(skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey));
    EXPECT_DOUBLE_EQ(screen->quboData()->location()->coordinate.latitude, 45.07);
    platform::LocationSource::setCurrent(previous);
}

// A first visit with no place: choosing to follow the device in the picker and closing it with
// Done starts the updates at once, on a phone (where the screen appears again) as on a tablet
// (where the picker is a sheet over the screen), and the next fix fills the page.
TEST_F(InfoScreens, FollowingTheDeviceFromTheFirstPickerTakesTheNextFix) {
    auto previous = platform::LocationSource::current();
    for (const auto& profile : {platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::tabletPortrait()}) {
        SCOPED_TRACE(profile.name);
        // A device that has not told its place yet (one that has is followed without asking).
        auto source = platform::SimulatedLocationSource::create();
        platform::LocationSource::setCurrent(source);
        clearKeys();
        auto screen = SunInfoViewController::create();
        auto nav = platform::NavigationController::create(screen);
        platform::TestWindow w(profile);
        w.show(nav);
        w.settle();
        auto presented = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
        ASSERT_TRUE(presented);
        auto picker = std::dynamic_pointer_cast<LocationInfoQuboPositionPickerViewController>(presented->topViewController());
        ASSERT_TRUE(picker);
        picker->positionSwitchChanged(true);
        picker->navigationItem().rightBarButtonItem()->performAction();
        w.settle();
        EXPECT_FALSE(nav->presentedViewController());
        EXPECT_TRUE(skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey));
        EXPECT_TRUE(screen->positionManager()->isUpdatingLocation());

        source->sendLocations({turin()});
        w.settle();
        ASSERT_TRUE(screen->quboData()->location());
        EXPECT_DOUBLE_EQ(screen->quboData()->location()->coordinate.latitude, 45.07);
        auto page = std::dynamic_pointer_cast<SunInfoMainViewController>(screen->currentViewController());
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->sunManager()->location());
    }
    platform::LocationSource::setCurrent(previous);
}
