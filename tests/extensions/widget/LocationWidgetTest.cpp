/*
 * Drives LocationWidget::resolveLocation with a scripted location manager and geocoder, and checks
 * what reaches its callbacks and the saved settings. The fixture puts the fakes, a fixed clock and
 * the user defaults into LocationServices; resolve() starts a lookup and tallies its outcome in
 * got. A test using the fake manager then plays the device by delivering a fix, a failure or an
 * authorization change after resolve(), since the fake doesn't answer requests itself. The
 * rewritten-file test swaps in a file-backed manager and the real clock, and has to run the main
 * loop to receive its fix.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneEstimator.h"
#include "extensions/widget/LocationWidget.h"
#include "platform/foundation/RunLoop.h"

namespace skyvela {
namespace {

using platform::AuthorizationStatus;
using platform::LocationCoordinate2D;

class FakeManager : public WidgetLocationManager {
public:
    AuthorizationStatus status = AuthorizationStatus::AuthorizedWhenInUse;
    std::optional<platform::Location> cached;
    int requests = 0;
    AuthorizationStatus authorizationStatus() const override { return status; }
    bool isAuthorizedForWidgetUpdates() const override { return status == AuthorizationStatus::AuthorizedWhenInUse; }
    std::optional<platform::Location> location() const override { return cached; }
    // Counts the request and stays silent, so a test can look at the state between asking for a
    // fix and getting one; the answer comes from deliver() or fail().
    void requestLocation() override { ++requests; }
    void deliver(LocationCoordinate2D c, platform::Date when) {
        platform::Location l;
        l.coordinate = c;
        l.timestamp = when;
        report(LocationEvent::newLocation, l, std::nullopt);
    }
    void fail() { report(LocationEvent::locationError, std::nullopt, platform::Error{"loc", 0, "no fix"}); }
    // Sets the status before reporting, so that a listener which reads authorizationStatus()
    // during the event sees the new value.
    void changeAuthorization(AuthorizationStatus s) {
        status = s;
        report(LocationEvent::locationChangeAuthorization, std::nullopt, std::nullopt);
    }
};

class FakeGeocoder : public platform::Geocoder {
public:
    int calls = 0;
    // With hold set, the completion is parked in held until the test calls it, which opens the gap
    // between asking for a name and receiving it. Without it, the answer arrives before
    // reverseGeocodeLocation returns, so results can be checked right after a fix is delivered.
    bool fail = false, hold = false;
    Completion held;
    void reverseGeocodeLocation(const platform::Location&, Completion completion) override {
        ++calls;
        if (hold) {
            held = completion;
            return;
        }
        platform::Placemark p;
        p.locality = "Testville";
        if (fail) completion({}, platform::Error{"geo", 2, "offline"});
        else completion({p}, std::nullopt);
    }
    void cancelGeocode() override {}
};

// Counts calls as well as keeping the last values: a repeated callback would leave the same
// location and address behind, but shows up in results or denials.
struct Reported {
    int results = 0, denials = 0;
    std::optional<LocationCoordinate2D> location;
    std::optional<std::string> address;
    std::optional<platform::TimeZone> zone;
};

class LocationWidgetTest : public ::testing::Test {
protected:
    // A fixed instant makes ages exact: a fix stamped 599 seconds before it stays 599 seconds old
    // however slowly the test runs.
    const platform::Date now = platform::Date::fromTimeIntervalSince1970(1800000000);
    std::shared_ptr<FakeManager> manager = std::make_shared<FakeManager>();
    std::shared_ptr<FakeGeocoder> geocoder = std::make_shared<FakeGeocoder>();
    LocationServices services;
    LocationWrapper wrapper;
    Reported got;

    void SetUp() override {
        // Hands out the fixture's own manager, so the object the test scripts is the one the
        // lookup listens to.
        services.makeManager = [this] { return manager; };
        services.geocoder = geocoder;
        services.zoneForCoordinate = [](LocationCoordinate2D c) { return TimeZoneEstimator::estimatedTimeZone(c); };
        services.settings = &skyvelaUserDefaults();
        services.now = [this] { return now; };
    }
    // A held answer owns a copy of the services, which own the geocoder: let it go.
    void TearDown() override { geocoder->held = nullptr; }
    // Passing null stands for a widget without a configuration, which resolves to the device's
    // location. The counters add up over repeated calls, so a loop over cases has to reset got
    // itself.
    void resolve(const WidgetConfiguration* c) {
        LocationWidget::resolveLocation(
            c, wrapper, services, [](const std::string&) {}, [this] { ++got.denials; },
            [this](std::optional<LocationCoordinate2D> l, std::optional<std::string> a, std::optional<platform::TimeZone> z) {
                ++got.results;
                got.location = l;
                got.address = a;
                got.zone = z;
            });
    }
    // Writes all four values together as the last known device place; tests then check which of
    // them survive a lookup.
    void save(LocationCoordinate2D c, const char* address, const char* zone) {
        auto& s = skyvelaUserDefaults();
        s.setDouble(c.latitude, kTodayExtensionLatitude);
        s.setDouble(c.longitude, kTodayExtensionLongitude);
        s.setObject(platform::PlistValue(std::string(address)), kTodayExtensionAddress);
        s.setObject(platform::PlistValue(std::string(zone)), kTodayExtensionTimezone);
    }
};

TEST_F(LocationWidgetTest, DeviceOptionIsExactlyNinetyOneEighty) {
    WidgetConfiguration device, place;
    device.location = WidgetPlace{{90, 180}, std::nullopt};
    place.location = WidgetPlace{{90, 179.99}, std::string("North Pole")};
    EXPECT_TRUE(device.usesDeviceLocation());
    EXPECT_FALSE(place.usesDeviceLocation());
    resolve(&place);
    EXPECT_EQ(got.results, 1);
    EXPECT_EQ(got.address, "North Pole");
    EXPECT_FALSE(wrapper.locationManager);  // a chosen place never makes a location manager
}

TEST_F(LocationWidgetTest, CachedFixYoungerThanTenMinutesIsUsed) {
    struct Case {
        double age;
        // The limit is exclusive: at 599 seconds the cached fix is reported with no request, at
        // 600 one request goes out and no result exists yet because the fake leaves it unanswered.
        int requests, results;
    } cases[] = {{599, 0, 1}, {600, 1, 0}};
    for (const auto& c : cases) {
        manager->requests = 0;
        got = {};
        platform::Location l;
        l.coordinate = {46.0, 7.7};
        l.timestamp = now.dateByAddingTimeInterval(-c.age);
        manager->cached = l;
        save({46.0, 7.7}, "Saved", "Europe/Zurich");
        resolve(nullptr);
        EXPECT_EQ(manager->requests, c.requests) << c.age;
        EXPECT_EQ(got.results, c.results) << c.age;
    }
}

TEST_F(LocationWidgetTest, GeocodesOnlyWhenThePlaceMovedOverOneKilometre) {
    const LocationCoordinate2D home{46.0, 7.7};
    // 1° of latitude is about 111 km here: 999 m and 1001 m north of home.
    const double perMetre = 1.0 / LocationWidget::distance(home, {47.0, 7.7});
    struct Case {
        double metres;
        int geocodes;
        std::optional<std::string> address;
    } cases[] = {{999, 0, "Saved"}, {1001, 1, "Testville"}};
    for (const auto& c : cases) {
        // Saved again for each case so that the distance is measured from home. A place left by
        // the 999 m fix would put the 1001 m one only about 2 m away, and no geocoding would
        // follow.
        save(home, "Saved", "Europe/Rome");  // a zone an earlier estimate saved gives way to the place's own
        geocoder->calls = 0;
        got = {};
        resolve(nullptr);
        manager->deliver({46.0 + c.metres * perMetre, 7.7}, now);
        EXPECT_EQ(geocoder->calls, c.geocodes) << c.metres;
        EXPECT_EQ(got.address, c.address) << c.metres;
        ASSERT_TRUE(got.zone);
        EXPECT_EQ(got.zone->name(), "Europe/Zurich");
    }
}

TEST_F(LocationWidgetTest, TwoFixesOneResultAndALateDenialChangesNothing) {
    resolve(nullptr);
    manager->deliver({46.0, 7.7}, now);
    manager->deliver({40.0, -3.7}, now);
    // The lookup has already reported its result, so this denial must not reach the callback as a
    // second outcome.
    manager->changeAuthorization(AuthorizationStatus::Denied);
    EXPECT_EQ(got.results, 1);
    EXPECT_EQ(got.denials, 0);
    // The second fix still wrote its coordinates.
    EXPECT_DOUBLE_EQ(LocationWidget::savedLocation(&skyvelaUserDefaults())->latitude, 40.0);
}

TEST_F(LocationWidgetTest, DeniedWhenServicesAreOff) {
    manager->status = AuthorizationStatus::Denied;
    resolve(nullptr);
    EXPECT_EQ(got.denials, 1);
    EXPECT_EQ(got.results, 0);
}

// location.json is the machine's positioning service: a widget left running takes the place of
// a rewritten file at its next request, not the fix it read a moment before.
TEST_F(LocationWidgetTest, ARewrittenLocationFileIsTheNewFix) {
    const std::string path = std::string(SKYVELA_TEST_TMP_DIR) + "/moving-location.json";
    auto write = [&](const char* json, double age) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // utimensat sets the time. Setting the time first would be undone by the write.
        std::ofstream(path) << json;
        const double when = platform::Date::now().timeIntervalSince1970() - age;
        const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    auto file = std::make_shared<FileWidgetLocationManager>(path);
    services.makeManager = [file] { return file; };
    // The file's times come from the real clock, so ages have to be measured against it and not
    // against the fixture's fixed now.
    services.now = [] { return platform::Date::now(); };
    // An hour-old file: a fix is asked for and read on the main loop.
    write(R"({"latitude": 46.02, "longitude": 7.75})", 3600);
    resolve(nullptr);
    platform::RunLoop::main().runUntilIdle();
    ASSERT_EQ(got.results, 1);
    EXPECT_DOUBLE_EQ(got.location->latitude, 46.02);
    // The same file a minute later: the fresh fix is used as it is.
    resolve(nullptr);
    // No run loop turn comes between resolve() and this check, so the answer must have come from
    // the fix already held, within the call.
    EXPECT_EQ(got.results, 2);
    EXPECT_DOUBLE_EQ(got.location->latitude, 46.02);
    // Rewritten with another place: that place, at once.
    write(R"({"latitude": 40.7128, "longitude": -74.006})", 0);
    resolve(nullptr);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(got.results, 3);
    ASSERT_TRUE(got.location);
    EXPECT_DOUBLE_EQ(got.location->latitude, 40.7128);
    std::filesystem::remove(path);
}

TEST_F(LocationWidgetTest, HalfSavedCoordinatesAreNoPlace) {
    // Stores a latitude alone, so the test needs settings that hold no longitude when it starts. A
    // missing half must not be read as zero, which would put the place on the prime meridian.
    skyvelaUserDefaults().setDouble(46.0, kTodayExtensionLatitude);
    EXPECT_FALSE(LocationWidget::savedLocation(&skyvelaUserDefaults()));
    resolve(nullptr);
    // With no saved place to fall back on, a failed fix still ends the lookup: the result callback
    // runs with an empty location, so the caller isn't left waiting.
    manager->fail();
    EXPECT_EQ(got.results, 1);
    EXPECT_FALSE(got.location);
}

TEST_F(LocationWidgetTest, AConfiguredPlaceIsNeverSavedAsTheDevicesPlace) {
    save({46.0, 7.7}, "Zermatt", "Europe/Zurich");
    WidgetConfiguration tokyo;
    // Without a name, the place goes through the geocoder and gets its zone from its coordinates.
    // Both belong to this widget alone, so the saved Zermatt values must come through unchanged.
    tokyo.location = WidgetPlace{{35.68, 139.69}, std::nullopt};
    resolve(&tokyo);
    EXPECT_EQ(got.address, "Testville");
    ASSERT_TRUE(got.zone);
    EXPECT_EQ(got.zone->name(), "Asia/Tokyo");
    EXPECT_DOUBLE_EQ(LocationWidget::savedLocation(&skyvelaUserDefaults())->latitude, 46.0);
    EXPECT_EQ(skyvelaUserDefaults().stringForKey(kTodayExtensionAddress), "Zermatt");
    EXPECT_EQ(skyvelaUserDefaults().stringForKey(kTodayExtensionTimezone), "Europe/Zurich");
}

TEST_F(LocationWidgetTest, AFarMoveDropsTheOldNameAndZoneWithTheNewCoordinates) {
    save({46.0, 7.7}, "Zermatt", "Europe/Zurich");
    // Has to be set before the fix is delivered; otherwise the fake would answer at once and the
    // state in between could not be seen.
    geocoder->hold = true;
    resolve(nullptr);
    manager->deliver({35.68, 139.69}, now);
    // Before the geocoder answers, no old name or zone stands beside the new coordinates.
    EXPECT_DOUBLE_EQ(LocationWidget::savedLocation(&skyvelaUserDefaults())->latitude, 35.68);
    EXPECT_FALSE(skyvelaUserDefaults().stringForKey(kTodayExtensionAddress));
    EXPECT_FALSE(skyvelaUserDefaults().stringForKey(kTodayExtensionTimezone));
    // A failed geocoding names the coordinates and keeps a zone of this place, not the old one.
    geocoder->held({}, platform::Error{"geo", 2, "offline"});
    EXPECT_EQ(got.results, 1);
    ASSERT_TRUE(got.zone);
    EXPECT_EQ(got.zone->name(), "Asia/Tokyo");
    EXPECT_NE(got.address, std::optional<std::string>("Zermatt"));
    EXPECT_FALSE(skyvelaUserDefaults().stringForKey(kTodayExtensionAddress));
    EXPECT_EQ(skyvelaUserDefaults().stringForKey(kTodayExtensionTimezone), "Asia/Tokyo");
}

}  // namespace
}  // namespace skyvela
