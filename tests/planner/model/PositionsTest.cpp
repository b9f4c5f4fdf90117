// Current positions, illumination, outlines, shadows, lines, the Earth's shadow of a lunar eclipse
// and the body the height above the black pin refers to.
#include <filesystem>

#include "PlannerTestSupport.h"
#include "core/astro/EkMath.h"
#include "core/astro/Vector3D.h"
#include "core/geo/LocationUtils.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"

using namespace plannertest;

namespace {
// The instant between lo and hi at which the sun's elevation crosses `elevation` (it rises).
platform::Date sunAt(PlannerManager& m, platform::Date lo, platform::Date hi, double elevation) {
    // Halves the interval 40 times: 90 minutes shrink to a few billionths of a second. The sun
    // must be rising throughout and cross the elevation between lo and hi. Without a crossing the
    // search just closes in on one end.
    for (int i = 0; i < 40; ++i) {
        const auto mid = platform::Date((lo.timeIntervalSinceReferenceDate() + hi.timeIntervalSinceReferenceDate()) / 2);
        m.calculatePositionsForDate(mid);
        (m.getSunPosition().elevation_ < elevation ? lo : hi) = mid;
    }
    // The last midpoint tried may have become lo, so the positions are computed once more for the
    // returned instant. Callers read them from the manager and ignore the return value.
    m.calculatePositionsForDate(hi);
    return hi;
}
}  // namespace

// JPL Horizons at 29N 81W, 10 m, apparent (refracted) azimuth and elevation.
TEST_F(PlannerTest, CurrentPositionsMatchHorizons) {
    // The flag chooses the body to compare: true for the sun, false for the moon.
    struct Case {
        platform::Date date;
        bool sun;
        double azimuth, elevation;
    } cases[] = {
        {at(2019, 7, 16, 0, 0), true, 292.3035, 4.2586},
        {at(2020, 1, 2, 0, 0), false, 212.1052, 49.9564},
    };
    auto m = place(29, -81, "America/New_York", cases[0].date, 10.0f);
    for (const auto& c : cases) {
        m->setCurrentDate(c.date);
        const auto& p = c.sun ? m->getSunPosition() : m->getMoonPosition();
        EXPECT_NEAR(p.azimuth_, c.azimuth, 0.05);
        // At an elevation of about 4 degrees refraction lifts the sun by nearly 0.2 degrees, so a
        // purely geometric elevation would miss this tolerance.
        EXPECT_NEAR(p.elevation_, c.elevation, 0.05);
    }
    // These diameters belong to the last case, 2 January, because the loop leaves the manager
    // there.
    EXPECT_NEAR(m->getSunAngularDiameter(), 0.53, 0.02);
    EXPECT_GT(m->getMoonAngularDiameter(), 0.48);
}

TEST_F(PlannerTest, IlluminationSnapsWithin150SecondsOfThePhase) {
    auto m = place(51.5, 0, "UTC", at(2020, 4, 8, 12, 0));
    // Taken once, before the date moves, so that all offsets count from the same instant.
    const double full = m->getCurrentMoonEvent()->mjdPhase();
    const double seconds = PlannerManager::secondsForMjd(full);
    struct Case {
        double offset;
        bool snapped;
    } cases[] = {{149, true}, {-149, true}, {151, false}, {-151, false}, {200, false}, {-200, false}};
    for (const auto& c : cases) {
        m->setCurrentDate(platform::Date(seconds + c.offset));
        const double shown = m->getCurrentMoonEvent()->phaseIllumination();
        // The comparison is exact on purpose: this close to full moon the computed fraction is
        // already almost 1, and a tolerance could not tell it from the snapped value.
        if (c.snapped)
            EXPECT_EQ(shown, 1.0) << c.offset;
        else
            EXPECT_EQ(shown, m->getMoonPhase().phase_) << c.offset;
    }
    // A day without a principal phase still names one after the positions.
    m->setCurrentDate(at(2020, 4, 11, 12, 0));
    // The 11th lies between the full moon of the 8th and the last quarter of the 14th.
    EXPECT_EQ(m->getCurrentMoonEvent()->phase(), 6);  // waning gibbous
}

TEST_F(PlannerTest, OutlinesFollowTheirSunAltitudes) {
    auto m = place(45, 7, "UTC", at(2024, 9, 10, 17, 30));
    const double* t = m->getTerminatorLine();
    ASSERT_TRUE(t);
    // Sun altitude in degrees for each outline, in buffer order. From the second on they are
    // sunrise and sunset, then the ends of civil, nautical and astronomical twilight.
    const double expected[] = {6, -0.8, -6, -12, -18};
    const double mjdNow = mjd(m->currentDate());
    const double deltaT = DateEphemeris::ekDateTimeForDate(m->currentDate()).DeltaT();
    for (int i = 0; i < PlannerManager::kTerminatorLines; ++i) {
        for (int k = 0; k < PlannerManager::kTerminatorPoints; k += 17) {
            // The buffer is flat: all points of one outline, then the next, with latitude before
            // longitude. Point 17 of outline 2 starts at index (2 * kTerminatorPoints + 17) * 2.
            const double lat = t[(i * PlannerManager::kTerminatorPoints + k) * 2];
            const double lon = t[(i * PlannerManager::kTerminatorPoints + k) * 2 + 1];
            // The observer stands on the outline point itself, at height 0, so the sun's altitude
            // there must be the one the outline stands for.
            ephemeris::EkSun sun(ephemeris::EkPosition(lat, lon, 0, 0));
            sun.CalculateEclipticEquatorialAndHorizontalPositions(mjdNow, deltaT, true);
            // The geometric elevation, before refraction.
            ephemeris::Vector3D eq = sun.equatorial_;
            double ha = 0, dec = 0, sd = 0;
            sun.EquatorialToTopocentricCoordinates(sun.CalculateApparentSiderealTime(mjdNow), &eq, &ha, &dec, &sd);
            // Near the horizon refraction is about half a degree, ten times the tolerance below,
            // so the elevation is worked out from the hour angle and declination instead of being
            // read from the refracted position.
            const double geometric = sun.TopocentricToHorizontalCoordinates(ha, dec, eq[ephemeris::r]).elevation_;
            EXPECT_NEAR(geometric, expected[i], 0.05) << "outline " << i << " point " << k;
        }
    }
    // The pointer t refers to the manager's buffer and must not be read from here on. TearDown
    // frees the same manager again, so a repeated call has to be harmless.
    m->freeResources();
    m->setCurrentDate(at(2024, 9, 10, 18, 0));  // no buffer: the outlines are skipped
    EXPECT_FALSE(m->getTerminatorLine());
}

TEST_F(PlannerTest, ShadowsFollowTheBodies) {
    auto m = place(0, 0, "UTC", at(2024, 3, 20, 5, 0));
    // At the equator on the equinox the sun rises shortly after 06:00 UTC at longitude 0, so the
    // crossing lies inside this window.
    sunAt(*m, at(2024, 3, 20, 5, 30), at(2024, 3, 20, 7, 0), 0.1);
    EXPECT_EQ(m->getSunShadowRatio(), -1);  // 1/tan(0.1 deg) = 573 > 500
    sunAt(*m, at(2024, 3, 20, 5, 30), at(2024, 3, 20, 7, 0), 0.2);
    const double ratio = 1 / std::tan(m->getSunPosition().elevation_ * M_PI / 180);
    // Confirms that the search reached 0.2 degrees, because the expected ratio is derived from the
    // manager's own elevation.
    EXPECT_NEAR(ratio, 286, 3);
    EXPECT_DOUBLE_EQ(m->getSunShadowRatio(), ratio);
    // No height has been set yet, so the factor 100 is the height the manager starts with: a ratio
    // of about 286 gives a length of about 28,600.
    EXPECT_DOUBLE_EQ(m->getSunShadowLength(), ratio * 100);
    m->setObjectHeight(0);
    // The length has to follow the new height at once, with no date step in between.
    EXPECT_EQ(m->getSunShadowLength(), 0);
    m->setObjectHeight(10);
    sunAt(*m, at(2024, 3, 20, 4, 0), at(2024, 3, 20, 6, 0), -17.0);
    EXPECT_EQ(m->getMoonShadowRatio(), -1);  // the sky is not dark enough
    EXPECT_LT(m->getSunShadowRatio(), 0);
    // With the sun below the horizon the length is the marker -1, not the negative ratio times the
    // height.
    EXPECT_EQ(m->getSunShadowLength(), -1);

    // Near new moon the moon casts no shadow however dark the sky.
    m->setCurrentDate(at(2024, 4, 8, 23, 0));
    EXPECT_LT(m->getMoonPhase().phase_, 0.05);
    EXPECT_EQ(m->getMoonShadowRatio(), -1);
    // A bright moon high in a dark sky does.
    m->setCurrentDate(at(2024, 3, 25, 0, 0));
    // The moon is a few hours from full, so around midnight at longitude 0 it stands high.
    EXPECT_GT(m->getMoonPosition().elevation_, 10);
    EXPECT_GT(m->getMoonShadowRatio(), 0);
}

TEST_F(PlannerTest, DirectionLinesFollowTheLayers) {
    // Set before place, so the setting already holds when the manager computes its first lines.
    skyvelaUserDefaults().setBool(true, "global_use_geodesics");
    auto m = place(47, 8, "Europe/Zurich", at(2024, 6, 1, 12, 0, 0, "Europe/Zurich"));
    ASSERT_TRUE(m->getSunLinePositions());
    EXPECT_FALSE(m->getSunLinePositions()->empty());
    EXPECT_FALSE(m->getExpandedSunLinePositions());  // absent, not empty, while the option is off
    // Unlike the expanded lines, the side lines of the disc are present but empty while their
    // option is off.
    EXPECT_TRUE(m->getSunSizeFirstSideLinePositions()->empty());
    EXPECT_TRUE(m->getCurrentSunEvent()->riseLinePositions() && !m->getCurrentSunEvent()->riseLinePositions()->empty());

    // Fills the expanded lines without a date step and also saves the choice in the settings.
    m->setExpandLines(true);
    ASSERT_TRUE(m->getExpandedMoonLinePositions());
    EXPECT_FALSE(m->getExpandedMoonLinePositions()->empty());
    EXPECT_TRUE(skyvelaUserDefaults().boolForKey("planner_expandLines"));

    // The layers are edited as copies, so each change counts only once it is handed back through
    // updateSunLayer or updateMoonLayer.
    auto sun = *m->mapSettings()->sunLayer();
    sun.setIsVisible(false);
    m->mapSettings()->updateSunLayer(sun);
    auto moon = *m->mapSettings()->moonLayer();
    moon.setShowAngularDiameter(true);
    m->mapSettings()->updateMoonLayer(moon);
    m->plannerDidChangeLayersVisiblity();
    m->setCurrentDate(at(2024, 6, 1, 13, 0, 0, "Europe/Zurich"));
    EXPECT_TRUE(m->getSunLinePositions()->empty());
    // Hiding the sun empties its expanded list but does not remove it, because the option is still
    // on.
    EXPECT_TRUE(m->getExpandedSunLinePositions()->empty());
    EXPECT_TRUE(m->getCurrentSunEvent()->riseLinePositions()->empty());
    EXPECT_FALSE(m->getMoonSizeFirstSideLinePositions()->empty());
    EXPECT_FALSE(m->getMoonSizeSecondSideLinePositions()->empty());

    m->setExpandLines(false);
    EXPECT_FALSE(m->getExpandedSunLinePositions());
}

TEST_F(PlannerTest, HeightAboveTheBlackPinChoosesItsBody) {
    auto m = place(40, -3, "Europe/Madrid", at(2024, 6, 1, 8, 0, 0, "Europe/Madrid"), 600.0f);
    // Both azimuths are read once and stay valid, since the date does not change in this test and
    // only the pin moves.
    const double sunAz = m->getSunPosition().azimuth_, moonAz = m->getMoonPosition().azimuth_;
    const auto pinAt = [&](double bearing) {
        auto& o = *m->getObstacle();
        o.setIsVisible(true);
        o.setAltitude(650);
        o.setCoordinate(LocationUtils::calculateDerivedPositionFromSource(m->getObserver()->coordinate(), 2000.0f,
                                                                          static_cast<float>(bearing)));
        // The pin's data must be brought up to date with its new coordinate before the height
        // above it is computed.
        o.recalculateDataWithObserver(*m->getObserver());
        m->recalculateAltitudeAboveBlackPin();
        return m->apparentAltitudeObjectType();
    };
    // Half-way between the two, a little towards the moon: within one degree the sun wins.
    const double mid = moonAz + ephemeris::AngleDifference(sunAz, moonAz) / 2;
    // The difference is signed, so this works whichever body is ahead. With the sun at 80 and the
    // moon at 60, mid is 60 + 20 / 2 = 70 and the step towards the moon is -1.
    const double towardsMoon = ephemeris::AngleDifference(moonAz, sunAz) > 0 ? 1 : -1;
    // A step of 0.25 from the middle brings the moon 0.5 degrees nearer than the sun, which still
    // gives the sun (0). A step of 1.0 makes the gap 2 degrees and gives the moon (1).
    EXPECT_EQ(pinAt(mid + towardsMoon * 0.25), 0);
    EXPECT_EQ(pinAt(mid + towardsMoon * 1.0), 1);
    EXPECT_NE(m->altitudeAboveBlackPin(), -32768.0f);
    EXPECT_GT(m->distanceToObject(), 0);
    EXPECT_GT(m->getSunSizeInM(), 0);

    // Only the Milky Way shown, in daylight: the height still refers to the centre or the band.
    auto layer = *m->mapSettings()->sunLayer();
    layer.setIsVisible(false);
    m->mapSettings()->updateSunLayer(layer);
    // The hidden copy of the sun's layer serves for the moon as well, which hides both bodies.
    m->mapSettings()->updateMoonLayer(layer);
    m->mapSettings()->toggleMilkyWayVisibility();
    const int type = pinAt(mid);
    EXPECT_TRUE(type == 2 || type == 3) << type;

    // A hidden black pin leaves the last answer alone.
    m->getObstacle()->setIsVisible(false);
    m->mapSettings()->toggleMilkyWayVisibility();
    m->recalculateAltitudeAboveBlackPin();
    EXPECT_EQ(m->apparentAltitudeObjectType(), type);
}

// The catalogue's magnitudes of LE2025Mar14T (umbral 1.1786, penumbral 2.2597) from the shadow
// the planner places at greatest eclipse, seen from 29N 81W.
TEST_F(PlannerTest, EarthShadowGivesTheCatalogueMagnitudes) {
    const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "planner-eclipse";
    // The folder must exist before the database file is opened in it, and the call also succeeds
    // when an earlier run left it there.
    std::filesystem::create_directories(dir);
    Database db((dir / "Skyvela.sqlite").string(), std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
    auto eclipse = Eclipse::getEclipseWithName("LE2025Mar14T", *db.staticManagedObjectContext());
    ASSERT_TRUE(eclipse);
    auto m = place(29, -81, "America/New_York", at(2025, 3, 14, 6, 0));
    m->setEclipseLayerEnabled(true);
    m->setCurrentEclipse(eclipse);
    EXPECT_EQ(skyvelaUserDefaults().stringForKey("planner_eclipseName"), "LE2025Mar14T");
    m->updateEclipseData();
    // One report in all: neither enabling the layer nor choosing the eclipse may add its own.
    EXPECT_EQ(delegate->count("eclipse"), 1);
    const auto* info = m->getMoonEclipseInfo();
    ASSERT_TRUE(info);
    EXPECT_FALSE(m->getSunEclipseInfo());
    // This step moves the shadow to greatest eclipse, and its new position is read through the
    // info pointer obtained before.
    m->setCurrentDate(platform::Date(PlannerManager::secondsForMjd(info->maximum)));
    const auto& moon = m->getMoonPosition();
    const double separation = ephemeris::AngularDistance(info->shadowAzimuth, info->shadowElevation, moon.azimuth_,
                                                         moon.elevation_) * 180 / M_PI;
    const double semidiameter = m->getMoonAngularDiameter() / 2;
    // The magnitude is the part of the moon's diameter inside the shadow. With an umbra of 0.70, a
    // separation of 0.35 and a semidiameter of 0.26 it is 0.61 / 0.52, about 1.17, and above 1 the
    // eclipse is total. The tolerances also span the catalogue's values, which are slightly
    // smaller.
    EXPECT_NEAR((info->umbraRadius - separation + semidiameter) / m->getMoonAngularDiameter(), 1.183, 0.05);
    EXPECT_NEAR((info->penumbraRadius - separation + semidiameter) / m->getMoonAngularDiameter(), 2.286, 0.1);

    // With the layer hidden the shadow is not touched; disabling frees the result.
    const double az = info->shadowAzimuth;
    m->mapSettings()->setEclipseVisibility(false);
    // The sky turns by about 15 degrees in an hour, so an unchanged azimuth shows that the shadow
    // was not computed again.
    m->setCurrentDate(m->currentDate().dateByAddingTimeInterval(3600));
    EXPECT_EQ(m->getMoonEclipseInfo()->shadowAzimuth, az);
    // The info pointer must not be used after this, so the manager is asked again.
    m->setEclipseLayerEnabled(false);
    EXPECT_FALSE(m->getMoonEclipseInfo());
}
