#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/geo/LocationManagerSkyvela.h"
#include "core/geo/PlacemarkSkyvela.h"
#include "core/geo/PositionManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationSource.h"

using namespace skyvela;
using platform::AuthorizationStatus;

namespace {

class Reports : public PositionManagerDelegate {
public:
    void positionManagerDidDeniedLocatingPosition(PositionManager&) override { events.push_back("denied"); }
    void positionManagerDidUpdateToLocationGoodAccuracy(PositionManager&, const platform::Location& l, bool good) override {
        events.push_back((good ? "good " : "poor ") + std::to_string(static_cast<int>(l.horizontalAccuracy)));
    }
    void positionManagerDidTimeoutUpdatingLocation(PositionManager&) override { events.push_back("timeout"); }
    void positionManagerDidUpdateHeading(PositionManager&, const platform::Heading& h) override {
        events.push_back("heading " + std::to_string(static_cast<int>(h.magneticHeading)));
    }
    std::vector<std::string> events;
};

platform::Location fix(double accuracy, double ageSeconds = 1.0) {
    platform::Location l;
    l.coordinate = {46.0, 7.0};
    l.horizontalAccuracy = accuracy;
    l.timestamp = platform::Date::now().dateByAddingTimeInterval(-ageSeconds);
    return l;
}

class DeviceLocation : public testing::Test {
protected:
    void SetUp() override {
        source = platform::SimulatedLocationSource::create();
        platform::LocationSource::setCurrent(source);
        manager = PositionManager::create();
        manager->setDelegate(reports);
    }
    void TearDown() override {
        manager.reset();
        loop().runUntilIdle();
        platform::LocationSource::setCurrent(nullptr);
        PositionManager::setDeviceIsPadTest(nullptr);
    }
    static platform::RunLoop& loop() { return platform::RunLoop::main(); }
    void send(const std::vector<platform::Location>& fixes) {
        source->sendLocations(fixes);
        loop().runUntilIdle();
    }

    std::shared_ptr<platform::SimulatedLocationSource> source;
    std::shared_ptr<PositionManager> manager;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
};

}  // namespace

TEST_F(DeviceLocation, ReportsOnlyImprovements) {
    ASSERT_TRUE(manager->startUpdatingLocation());
    EXPECT_TRUE(manager->isUpdatingLocation());
    send({fix(65)});
    send({fix(80)});
    EXPECT_EQ(manager->currentLocation()->horizontalAccuracy, 80);
    EXPECT_EQ(manager->bestEffortAtLocation()->horizontalAccuracy, 65);
    send({fix(300), fix(50)});  // the last of a batch counts
    send({fix(50)});            // equal is no improvement
    send({fix(-1)});            // invalid
    send({fix(10, 601)});       // 10 minutes and 1 second old
    EXPECT_EQ(reports->events, (std::vector<std::string>{"good 65", "good 50"}));
    EXPECT_EQ(manager->currentLocation()->horizontalAccuracy, 50);
    send({fix(40, 540)});  // 9 minutes old
    EXPECT_EQ(reports->events.back(), "good 40");
    send({fix(100)});
    EXPECT_EQ(reports->events.size(), 3u);

    // With the compass running every accepted fix is reported, even a worse one.
    manager->startUpdatingHeading();
    EXPECT_EQ(manager->locationManager()->headingFilter(), 1.0);
    send({fix(120)});
    EXPECT_EQ(reports->events.back(), "poor 120");
    platform::Heading h;
    h.magneticHeading = 271;
    source->sendHeading(h);
    loop().runUntilIdle();
    EXPECT_EQ(reports->events.back(), "heading 271");
    EXPECT_EQ(manager->currentHeading()->magneticHeading, 271);
    manager->stopUpdatingHeading();
    const auto reported = reports->events.size();
    source->sendHeading(h);
    loop().runUntilIdle();
    EXPECT_EQ(reports->events.size(), reported);
}

TEST_F(DeviceLocation, TabletAccuracyThreshold) {
    manager->startUpdatingLocation();
    send({fix(150)});
    PositionManager::setDeviceIsPadTest([] { return true; });
    manager->startUpdatingLocation();  // forgets the best fix
    send({fix(150)});
    send({fix(199)});
    EXPECT_EQ(reports->events, (std::vector<std::string>{"poor 150", "good 150"}));
}

TEST_F(DeviceLocation, TimeOutWithoutAcceptedFix) {
    const auto scheduledBefore = loop().scheduledCount();
    manager->startUpdatingLocation();
    send({fix(10, 700)});  // stale: does not disarm the time-out
    loop().runFor(59.0);
    EXPECT_TRUE(reports->events.empty());
    loop().runFor(1.5);
    EXPECT_EQ(reports->events, (std::vector<std::string>{"timeout"}));
    EXPECT_FALSE(manager->isUpdatingLocation());
    EXPECT_FALSE(manager->locationManager()->isUpdatingLocation());
    EXPECT_EQ(loop().scheduledCount(), scheduledBefore);

    // An accepted fix disarms it until the next start.
    reports->events.clear();
    manager->startUpdatingLocation();
    loop().runFor(30.0);
    send({fix(20)});
    loop().runFor(120.0);
    EXPECT_EQ(reports->events, (std::vector<std::string>{"good 20"}));
    manager->stopUpdatingLocation();
    EXPECT_EQ(loop().scheduledCount(), scheduledBefore);
}

TEST_F(DeviceLocation, PermissionAndRefusal) {
    source->setAuthorizationStatus(AuthorizationStatus::NotDetermined);
    source->setAnswerToAuthorizationRequest(AuthorizationStatus::Denied);
    loop().runUntilIdle();
    EXPECT_TRUE(manager->startUpdatingLocation());
    loop().runUntilIdle();
    EXPECT_EQ(source->authorizationRequestCount(), 1);
    EXPECT_EQ(reports->events, (std::vector<std::string>{"denied"}));
    EXPECT_FALSE(manager->isUpdatingLocation());
    EXPECT_FALSE(manager->startUpdatingLocation());  // denied now
    EXPECT_FALSE(LocationManagerSkyvela::locationServicesEnabledOrAuthorized());

    // Granted: the updates start with the answer.
    source->setAuthorizationStatus(AuthorizationStatus::NotDetermined);
    source->setAnswerToAuthorizationRequest(AuthorizationStatus::AuthorizedWhenInUse);
    loop().runUntilIdle();
    EXPECT_TRUE(manager->startUpdatingLocation());
    EXPECT_FALSE(manager->isUpdatingLocation());
    loop().runUntilIdle();
    EXPECT_TRUE(manager->isUpdatingLocation());
    send({fix(30)});
    EXPECT_EQ(reports->events.back(), "good 30");

    // A refusal reported as an error stops the updates; other errors are ignored.
    source->sendError({platform::kLocationErrorDomain, platform::kLocationErrorLocationUnknown, "unknown"});
    loop().runUntilIdle();
    EXPECT_TRUE(manager->isUpdatingLocation());
    source->sendError({platform::kLocationErrorDomain, platform::kLocationErrorDenied, "denied"});
    loop().runUntilIdle();
    EXPECT_FALSE(manager->isUpdatingLocation());
    EXPECT_EQ(reports->events.back(), "denied");
    EXPECT_TRUE(manager->locationManagerShouldDisplayHeadingCalibration(*manager->locationManager()));
}

TEST_F(DeviceLocation, UsableStates) {
    const struct { bool enabled; AuthorizationStatus status; bool usable; } cases[] = {
        {true, AuthorizationStatus::NotDetermined, true},     {true, AuthorizationStatus::Restricted, true},
        {true, AuthorizationStatus::AuthorizedAlways, true},  {true, AuthorizationStatus::Denied, false},
        {false, AuthorizationStatus::AuthorizedWhenInUse, false},
    };
    for (const auto& c : cases) {
        source->setLocationServicesEnabled(c.enabled);
        source->setAuthorizationStatus(c.status);
        EXPECT_EQ(LocationManagerSkyvela::locationServicesEnabledOrAuthorized(), c.usable);
    }
    source->setLocationServicesEnabled(false);
    EXPECT_FALSE(manager->startUpdatingLocation());
}

TEST_F(DeviceLocation, FixedSourceFromContainerFile) {
    const std::string dir = SKYVELA_TEST_TMP_DIR;
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/location.json";
    std::ofstream(path) << R"({"latitude": 41.38, "longitude": 2.17, "altitude": 12, "horizontalAccuracy": 25})";
    auto fixed = platform::FixedLocationSource::create(path);
    platform::LocationSource::setCurrent(fixed);
    auto m = PositionManager::create();
    m->setDelegate(reports);
    ASSERT_TRUE(m->startUpdatingLocation());
    loop().runUntilIdle();
    EXPECT_EQ(reports->events, (std::vector<std::string>{"good 25"}));
    EXPECT_EQ(m->currentLocation()->coordinate, (platform::LocationCoordinate2D{41.38, 2.17}));

    // Without a usable file the source counts as switched off (its file formats: platform tests).
    platform::LocationSource::setCurrent(platform::FixedLocationSource::create(dir + "/missing.json"));
    EXPECT_FALSE(LocationManagerSkyvela::locationServicesEnabledOrAuthorized());
    EXPECT_FALSE(PositionManager::create()->startUpdatingLocation());
}

TEST(PlacemarkTexts, TitlesAndSubtitles) {
    using P = platform::Placemark;
    using O = std::optional<std::string>;
    const auto area = [](std::vector<std::string> areas, double radius) {
        P p;
        p.areasOfInterest = std::move(areas);
        p.region = platform::CircularRegion{{0, 0}, radius};
        return p;
    };
    struct Case {
        const char* what;
        P p;
        O title, subtitle, shortTitle, cityTitle;
    };
    std::vector<Case> cases;
    {
        P p; p.country = "Iceland";
        cases.push_back({"country only", p, "Iceland", std::nullopt, "Iceland", "Iceland"});
    }
    {
        P p; p.name = "Park"; p.locality = "Berlin"; p.administrativeArea = "Berlin"; p.country = "Germany";
        cases.push_back({"named park", p, "Park", "Berlin, Germany", "Berlin, Germany", "Berlin"});
        p.name = "Berlin";
        cases.push_back({"named like the city", p, "Berlin", "Germany", "Berlin, Germany", "Berlin"});
    }
    {
        P p; p.thoroughfare = "Carrer de Mallorca"; p.subThoroughfare = "401"; p.locality = "Barcelona";
        p.administrativeArea = "Catalonia"; p.country = "Spain";
        cases.push_back({"street", p, "Carrer de Mallorca 401", "Barcelona, Catalonia", "Barcelona, Spain", "Barcelona"});
        p.administrativeArea.reset();
        cases.push_back({"street, no region", p, "Carrer de Mallorca 401", "Barcelona, Spain", "Barcelona, Spain", "Barcelona"});
        p.locality.reset();
        cases.push_back({"street, no city", p, "Carrer de Mallorca 401", std::nullopt, "Spain", "Spain"});
    }
    {
        P p = area({"Sagrada Família", "Eixample"}, 120);
        p.name = "Basílica"; p.locality = "Barcelona"; p.country = "Spain";
        cases.push_back({"small area", p, "Sagrada Família", "Barcelona, Spain", "Barcelona, Spain", "Barcelona"});
        p.region->radius = 300;
        cases.push_back({"large area", p, "Basílica", "Barcelona, Spain", "Barcelona, Spain", "Barcelona"});
    }
    {
        P p; p.locality = "Interlaken"; p.subAdministrativeArea = "Interlaken-Oberhasli"; p.administrativeArea = "Bern";
        p.country = "Switzerland";
        cases.push_back({"town", p, "Interlaken, Interlaken-Oberhasli", "Bern, Switzerland", "Interlaken, Switzerland", "Interlaken"});
        p.locality.reset();
        cases.push_back({"district", p, "Interlaken-Oberhasli, Bern", "Switzerland", "Bern, Switzerland", "Bern"});
        p.country.reset();
        cases.push_back({"district, no country", p, "Interlaken-Oberhasli, Bern", std::nullopt, std::nullopt, "Bern"});
    }
    {
        P p; p.ocean = "Pacific Ocean";
        cases.push_back({"ocean", p, "Pacific Ocean", std::nullopt, "Pacific Ocean", "Pacific Ocean"});
        cases.push_back({"nothing", P{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    }
    {
        P p; p.locality = "Berlin";  // a locality without a country stands alone
        cases.push_back({"locality only", p, "Berlin", std::nullopt, std::nullopt, "Berlin"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlacemarkSkyvela::title(c.p), c.title);
        EXPECT_EQ(PlacemarkSkyvela::subtitle(c.p), c.subtitle);
        EXPECT_EQ(PlacemarkSkyvela::shortTitle(c.p), c.shortTitle);
        EXPECT_EQ(PlacemarkSkyvela::cityTitle(c.p), c.cityTitle);
    }
}
