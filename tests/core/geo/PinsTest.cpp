#include <gtest/gtest.h>

#include "GeoTestSupport.h"
#include "core/geo/Obstacle.h"
#include "core/geo/SVObserver.h"
#include "platform/foundation/KeyedArchiver.h"

using namespace skyvela;

namespace {

constexpr float kMissing = PinLocation::kAltitudeMissing;
constexpr float kLookingUp = PinLocation::kAltitudeLookingUp;
constexpr float kUnset = PinLocation::kAltitudeUnset;

// The planner keys the pins read and write, cleared around each test.
#define PIN_KEYS                                                                                              \
    kUserDefaultsPlannerPinCoordLat, kUserDefaultsPlannerPinCoordLng, kUserDefaultsPlannerObserver,          \
        kUserDefaultsPlannerObstacleLatitude, kUserDefaultsPlannerObstacleLongitude,                         \
        kUserDefaultsPlannerObstacleAltitude, kUserDefaultsPlannerObstacleAltitudeOffset,                    \
        kUserDefaultsPlannerObstacleAltitudeAccuracy, kUserDefaultsPlannerObstacleToggle

class Pins : public testing::Test {
protected:
    geotest::ScopedKeys keys{PIN_KEYS};
    geotest::ScopedLocale locale{"en_US"};
    geotest::ScopedUnits units{0};
};

// An archive as older versions wrote it: "altitude_manual" instead of "altitude_accuracy".
struct OldObserverArchive : platform::Coding {
    std::string classNameForCoder() const override { return "SVObserver"; }
    void encodeWithCoder(platform::KeyedArchiver& c) const override {
        c.encodeDouble(47.5, "position_latitude");
        c.encodeDouble(8.25, "position_longitude");
        c.encodeFloat(512.0f, "altitude_altitude");
        c.encodeBool(true, "altitude_manual");
        c.encodeInt32(1, "altitude_accuracy");
    }
};

}  // namespace

TEST_F(Pins, AltitudeMarkersAndTexts) {
    const struct { float altitude; bool valid; const char* metric; const char* imperial; } cases[] = {
        {0.0f, true, "0m", "0ft"},
        {-400.0f, true, "-400m", "-1312ft"},
        {-10.0f, true, "-10m", "-33ft"},
        {120.4f, true, "120m", "395ft"},
        {kLookingUp, false, "--m", "--ft"},
        {kMissing, false, "--m", "--ft"},
        {kUnset, false, "--m", "--ft"},
    };
    PinLocation pin;
    EXPECT_EQ(pin.altitude(), kMissing);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metric);
        EXPECT_EQ(PinLocation::isValid(c.altitude), c.valid);
        EXPECT_EQ(pin.stringForAltitude(c.altitude), c.metric);
        geotest::ScopedUnits imperial(1);
        EXPECT_EQ(pin.stringForAltitude(c.altitude), c.imperial);
    }
    pin.setAltitude(100.0f);
    pin.setAltitudeOffset(2.5f);
    EXPECT_FLOAT_EQ(pin.totalAltitude(), 102.5f);
    EXPECT_EQ(pin.altitudeString(), "103m");
    pin.setAltitude(kLookingUp);
    EXPECT_EQ(pin.totalAltitude(), kLookingUp);  // the marker, never marker + offset
    EXPECT_EQ(pin.altitudeString(), "--m");
}

TEST_F(Pins, HeightAboveHorizon) {
    SVObserver o;
    const struct { float ground, horizon, height; } cases[] = {
        {120.4f, 80.6f, 39.0f}, {120.4f, kLookingUp, 120.0f}, {120.4f, 300.0f, 0.0f},
        {120.4f, kUnset, 0.0f}, {120.4f, kMissing, 0.0f},     {kLookingUp, 10.0f, 0.0f},
    };
    for (const auto& c : cases) {
        o.setAltitude(c.ground);
        o.setAltitudeAtHorizon(c.horizon);
        EXPECT_EQ(o.heightAboveHorizon(), c.height) << c.ground << " " << c.horizon;
    }
    o.setAltitude(120.4f);
    o.setAltitudeAtHorizon(80.6f);
    o.setAltitudeOffset(1.6f);
    EXPECT_EQ(o.pinSubtitle(), "Altitude: 122m");
    o.setAdjustForHeightAboveHorizon(true);
    EXPECT_EQ(o.pinSubtitle(), "Altitude: 122m | Height above horizon: 39m");
    geotest::ScopedUnits imperial(1);
    EXPECT_EQ(o.heightAboveHorizonString(), "128ft");

    const auto p = o.getEkPosition();
    EXPECT_FLOAT_EQ(static_cast<float>(p.altitude_), 122.0f);
    EXPECT_EQ(p.height_, 39.0);
    o.setAltitude(kMissing);
    o.setAdjustForHeightAboveHorizon(false);
    EXPECT_EQ(o.getEkPosition().altitude_, 0.0);
    EXPECT_EQ(o.getEkPosition().height_, 0.0);

    o.resetHorizon();
    EXPECT_FALSE(o.adjustForHeightAboveHorizon());
    EXPECT_EQ(o.altitudeAtHorizon(), kUnset);
    EXPECT_FALSE(platform::locationCoordinate2DIsValid(o.horizonPosition()));
}

// The observer goes to "planner_observer" as a keyed archive and comes back with every field.
TEST_F(Pins, ObserverArchiveRoundTrip) {
    auto& store = skyvelaUserDefaults();
    store.setDouble(46.1, kUserDefaultsPlannerPinCoordLat);
    store.setDouble(7.2, kUserDefaultsPlannerPinCoordLng);
    SVObserver o;
    EXPECT_EQ(o.coordinate(), (platform::LocationCoordinate2D{46.1, 7.2}));
    o.setCoordinate({-33.8688, 151.2093});
    o.setHorizonPosition({-33.8, 151.3});
    o.setAltitude(58.25f);
    o.setAltitudeOffset(1.75f);
    o.setAltitudeAccuracy(PinLocation::kAccuracyElevationApi);
    o.setAltitudeAtHorizon(kLookingUp);
    o.setAdjustForHeightAboveHorizon(true);
    store.setObject(o.archivedData(), kUserDefaultsPlannerObserver);
    ASSERT_TRUE(store.synchronize());

    const auto data = store.dataForKey(kUserDefaultsPlannerObserver);
    ASSERT_TRUE(data);
    platform::Error error;
    const auto back = SVObserver::unarchive(*data, &error);
    ASSERT_TRUE(back) << error.localizedDescription;
    const auto copy = o.copyWithZone();
    for (const auto* r : {back.get(), copy.get()}) {
        EXPECT_EQ(r->coordinate(), o.coordinate());
        EXPECT_EQ(r->horizonPosition(), o.horizonPosition());
        EXPECT_EQ(r->altitude(), 58.25f);
        EXPECT_EQ(r->altitudeOffset(), 1.75f);
        EXPECT_EQ(r->altitudeAccuracy(), 1);
        EXPECT_EQ(r->altitudeAtHorizon(), kLookingUp);
        EXPECT_TRUE(r->adjustForHeightAboveHorizon());
    }
    // The missing-altitude marker survives the archive exactly.
    o.setAltitude(kMissing);
    EXPECT_EQ(SVObserver::unarchive(o.archivedData())->altitude(), kMissing);
}

TEST_F(Pins, OlderAndBrokenArchives) {
    skyvelaUserDefaults().setDouble(10.0, kUserDefaultsPlannerPinCoordLat);
    const auto old = SVObserver::unarchive(platform::KeyedArchiver::archivedDataWithRootObject(OldObserverArchive{}));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->altitudeAccuracy(), -1);  // "altitude_manual" wins
    EXPECT_TRUE(old->isAltitudeSetManually());
    EXPECT_EQ(old->coordinate(), (platform::LocationCoordinate2D{47.5, 8.25}));  // pin keys not read
    EXPECT_EQ(old->altitudeAtHorizon(), 0.0f);                                   // absent keys read 0

    platform::Error error;
    const platform::Data garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'};
    EXPECT_FALSE(SVObserver::unarchive(garbage, &error));
    EXPECT_FALSE(error.domain.empty());
}

TEST_F(Pins, ObstacleStorage) {
    auto& store = skyvelaUserDefaults();
    Obstacle first;
    EXPECT_FALSE(first.isVisible());
    first.setCoordinate({46.55, 7.98});
    first.setAltitude(4158.0f);
    first.setAltitudeOffset(2.0f);
    first.setAltitudeAccuracy(-1);
    first.toggle();
    first.saveToUserDefaults();

    Obstacle second;
    EXPECT_EQ(second.coordinate(), (platform::LocationCoordinate2D{46.55, 7.98}));
    EXPECT_EQ(second.altitude(), 4158.0f);
    EXPECT_EQ(second.altitudeOffset(), 2.0f);
    EXPECT_TRUE(second.isAltitudeSetManually());
    EXPECT_TRUE(second.isVisible());

    store.setDouble(-180.0, kUserDefaultsPlannerObstacleLongitude);
    second.setCoordinate({1.0, 2.0});
    EXPECT_FALSE(second.refreshFromUserDefaults());
    EXPECT_EQ(second.coordinate(), (platform::LocationCoordinate2D{1.0, 2.0}));

    store.setDouble(8.0, kUserDefaultsPlannerObstacleLongitude);
    store.setBool(false, kUserDefaultsPlannerObstacleToggle);
    second.setJustDropped(true);
    EXPECT_TRUE(second.refreshFromUserDefaults());
    EXPECT_EQ(second.coordinate(), (platform::LocationCoordinate2D{46.55, 8.0}));
    EXPECT_FALSE(second.justDropped());
    EXPECT_TRUE(second.isVisible());  // the toggle is not read on refresh
}

// An obstacle exactly north of the observer still gets its elevation (the iteration of the curve
// does not settle along a meridian); unknown altitudes give unknown differences.
TEST_F(Pins, ObstacleDerivedData) {
    SVObserver o;
    o.setCoordinate({46.0, 7.0});
    o.setAltitude(500.0f);
    Obstacle north;
    north.setCoordinate({46.09, 7.0});
    north.setAltitude(1500.0f);
    north.recalculateDataWithObserver(o);
    EXPECT_EQ(north.bearing(), 0.0f);
    EXPECT_NEAR(north.pin2pinDistance(), 10004.0f, 5.0f);
    EXPECT_EQ(north.altitudeDifference(), 1000.0f);
    EXPECT_EQ(north.altitudeDifferenceString(), "1000m");
    EXPECT_NEAR(north.elevation(), 5.66f, 0.05f);  // atan(1000/10000) less the Earth's curvature
    EXPECT_EQ(north.altitudeString(), "1500m");
    EXPECT_EQ(north.pin2pinDistanceString(), "10.0 km");
    EXPECT_EQ(north.altitudeOffsetString(), "1000m | " + [&] {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f°", north.elevation());
        return std::string(b);
    }());
    EXPECT_EQ(north.pinSubtitle().rfind("Altitude: 1500m | Difference: 1000m/", 0), 0u);

    Obstacle south;
    south.setCoordinate({45.91, 7.0});
    south.setAltitude(1500.0f);
    south.recalculateDataWithObserver(o);
    EXPECT_EQ(south.bearing(), 180.0f);
    EXPECT_NEAR(south.elevation(), north.elevation(), 0.01f);

    for (float marker : {kLookingUp, kMissing}) {
        north.setAltitude(marker);
        north.recalculateDataWithObserver(o);
        EXPECT_EQ(north.altitudeDifference(), Obstacle::kUnknownDifference);
        EXPECT_EQ(north.altitudeDifferenceString(), "--");
        EXPECT_EQ(north.elevation(), 0.0f);
        EXPECT_EQ(north.altitudeString(), "--");
        EXPECT_EQ(north.altitudeOffsetString(), "--");
        EXPECT_EQ(north.pinSubtitle(), "Altitude: -- | Difference: --");
    }
    north.setJustDropped(true);
    EXPECT_EQ(north.bearing(), -1.0f);
    north.setCoordinate({46.09, 7.0});
    EXPECT_EQ(north.bearing(), 0.0f);

    // Height above terrain: unknown red-pin altitude gives -32768 and still writes the distance.
    north.setAltitude(1500.0f);
    north.recalculateDataWithObserver(o);
    double along = -1.0;
    EXPECT_EQ(north.calculateHeightAboveTerrainWithSunMoonElevation(3.0, kLookingUp, &along), -32768.0);
    EXPECT_GT(along, 9000.0);
    const double h = north.calculateHeightAboveTerrainWithSunMoonElevation(3.0, 500.0, &along);
    EXPECT_NEAR(h, 500.0 - 1500.0 + std::tan(3.0 * M_PI / 180.0) * 10000.0, 20.0);
}
