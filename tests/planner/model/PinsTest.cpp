// Red-pin placements: what a move of each size resets, and what the delegate hears.
#include "PlannerTestSupport.h"
#include "core/geo/LocationUtils.h"
#include "planner/model/PlannerManagerSwiftStub.h"

using namespace plannertest;

TEST_F(PlannerTest, RedPinMovesResetByDistance) {
    auto m = place(46, 7, "Europe/Zurich", at(2024, 6, 1, 12, 0, 0, "Europe/Zurich"));
    struct Case {
        float km;
        bool resetsAltitude, resetsHorizon, resetsFind, reloadsZone;
    } cases[] = {
        {0.02f, false, false, false, false},
        {0.05f, true, false, false, false},
        {1.5f, true, true, true, false},
        {25.0f, true, true, true, true},
    };
    // Each step starts from where the previous case left the pin, so km is the length of one move
    // and not the distance from 46, 7.
    for (const auto& c : cases) {
        auto& o = *m->getObserver();
        // Every value is set again to something a reset would change. Otherwise a reset done by
        // one case would still show in the next.
        o.setAltitudeAccuracy(-1);
        o.setAltitudeOffset(12);
        o.setAdjustForHeightAboveHorizon(true);
        o.setHorizonPosition({46.1, 7.1});
        m->setShouldReloadTimeZone(false);
        skyvelaUserDefaults().removeObjectForKey("find_reset_find_pin_position");
        delegate->calls.clear();
        // The helper takes metres, so 0.02 becomes a 20 m step and 25 a 25,000 m step, both due
        // east.
        const auto to = LocationUtils::calculateDerivedPositionFromSource(o.coordinate(), c.km * 1000, 90.0f);
        m->setCurrentPosition(to, true);
        EXPECT_EQ(o.altitudeAccuracy() == 0 && o.altitudeOffset() == 0, c.resetsAltitude) << c.km;
        EXPECT_EQ(!o.adjustForHeightAboveHorizon(), c.resetsHorizon) << c.km;
        EXPECT_EQ(skyvelaUserDefaults().boolForKey("find_reset_find_pin_position"), c.resetsFind) << c.km;
        EXPECT_EQ(m->shouldReloadTimeZone(), c.reloadsZone) << c.km;
        EXPECT_EQ(delegate->count("findViews"), c.resetsFind ? 1 : 0) << c.km;
    }
    // A new place: the reports in order.
    m->mapSettings()->setEclipseVisibility(true);
    delegate->calls.clear();
    m->setCurrentPosition({47, 8}, true);
    // The whole list is compared, so an additional, absent or reordered report fails, and
    // "positions" has to arrive twice.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"findViews", "obstacle", "positions", "milkyWay", "riseSet",
                                                         "positions", "eclipse"}));
    // Its own coordinate: a full rebuild that leaves accuracy, horizon and find screens alone.
    auto& o = *m->getObserver();
    // The -1 is a marker: a move that resets the altitude data would turn it into 0.
    o.setAltitudeAccuracy(-1);
    const long before = m->dayComputationCount();
    delegate->calls.clear();
    m->setCurrentPosition({47, 8}, true);
    // Three computations match the three days the manager keeps in sunEvents.
    EXPECT_EQ(m->dayComputationCount() - before, 3);
    EXPECT_EQ(o.altitudeAccuracy(), -1);
    EXPECT_EQ(delegate->count("findViews"), 0);
    EXPECT_EQ(delegate->count("obstacle"), 0);
    // With the black pin shown the find screens keep their pin.
    m->getObstacle()->setIsVisible(true);
    // Earlier moves in this test set the key, so it has to go before its absence can mean
    // anything.
    skyvelaUserDefaults().removeObjectForKey("find_reset_find_pin_position");
    // One degree of latitude is about 111 km, far beyond the 1.5 km that set the key above. The
    // visible black pin is what keeps it unset, though findViews is still reported.
    m->setCurrentPosition({48, 8}, false);
    EXPECT_FALSE(skyvelaUserDefaults().boolForKey("find_reset_find_pin_position"));
    EXPECT_EQ(delegate->count("findViews"), 1);
}

TEST_F(PlannerTest, BlackPinMovesAndAltitudeLookUps) {
    auto m = place(46, 7, "UTC", at(2024, 6, 1, 12, 0));
    auto& b = *m->getObstacle();
    b.setCoordinate({46.1, 7});
    b.setAltitudeAccuracy(-1);
    b.setAltitudeOffset(5);
    m->willChangeObstaclePosition({46.1, 7.0002});  // about 15 m
    EXPECT_EQ(b.altitudeAccuracy(), -1);
    // A tenth of a degree of latitude is about 11 km, which clears both the accuracy and the
    // offset.
    m->willChangeObstaclePosition({46.2, 7});
    EXPECT_EQ(b.altitudeAccuracy(), 0);
    EXPECT_EQ(b.altitudeOffset(), 0);
    // The look-up state is stored in the altitude itself, as a special value, and
    // shouldReloadAltitude has to recognise it.
    m->getObserver()->setAltitude(PinLocation::kAltitudeLookingUp);
    EXPECT_TRUE(m->shouldReloadAltitude());
}

TEST_F(PlannerTest, ToolFacadeReadsTheManagerNow) {
    auto m = place(46, 7, "UTC", at(2024, 6, 1, 12, 0));
    // The stub is built before the pins and flags change, so the checks below fail if it copies
    // values at construction.
    PlannerManagerSwiftStub stub(m);
    auto& b = *m->getObstacle();
    b.setCoordinate({46.01, 7});
    b.setIsVisible(false);
    EXPECT_FALSE(stub.IsBlackPinVisible());
    EXPECT_EQ(stub.blackPinCoordinate().latitude, 46.01);  // the last coordinate, shown or not
    b.setJustDropped(true);
    // A pin that was just dropped answers -1 here even though it has a coordinate.
    EXPECT_EQ(stub.blackPinAzimuth(), -1);
    EXPECT_EQ(stub.redPinCoordinate().latitude, 46);
    EXPECT_EQ(stub.getSunAngularDiameter(), m->getSunAngularDiameter());
    m->setIsLoadingPlan(true);
    EXPECT_TRUE(stub.isLoadingPlan());
    // Addresses are compared because the stub must hand out the manager's own object, not an equal
    // copy.
    EXPECT_EQ(&stub.getAzimuthManager(), &m->getAzimuthManager());
}
