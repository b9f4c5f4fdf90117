// The eclipse pages of the information panel and the eclipse drawing, with eclipses of the static
// store seen from fixed places.
#include "core/astro/EphemerisUtils.h"
#include "planner/screen/panel/PlannerInfoPanel.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "tests/planner/model/PlannerTestSupport.h"
#include "ui/CommonText.h"
#include "ui/UIColor.h"
#include "core/geo/ColorConstants.h"

using namespace plannertest;

namespace {

struct DrawingTaps : PlannerInfoPanelDelegate {
    int taps = 0;
    std::vector<std::pair<double, bool>> jumps;
    void plannerInfoPanelEclipseDrawingClicked(PlannerInfoPanel&) override { ++taps; }
    void plannerInfoPanelDidTapOnMjd(PlannerInfoPanel&, double mjd, bool useSeconds) override {
        jumps.emplace_back(mjd, useSeconds);
    }
};

class EclipsePagesTest : public PlannerTest {
protected:
    // A manager at the place and moment with the eclipse selected and its pages filled.
    std::shared_ptr<PlannerInfoPanel> showEclipse(platform::TestWindow& w, const std::string& name, double lat,
                                                  double lon, platform::Date date) {
        const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "panel-eclipse";
        std::filesystem::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        auto eclipse = Eclipse::getEclipseWithName(name, *db->staticManagedObjectContext());
        EXPECT_TRUE(eclipse) << name;
        auto m = place(lat, lon, "UTC", date);
        m->mapSettings()->setEclipseVisibility(true);
        m->setEclipseLayerEnabled(true);
        m->setCurrentEclipse(eclipse);
        m->updateEclipseData();
        auto p = PlannerInfoPanel::create({0, 0, 390, 64});
        p->setPlannerManager(m);
        taps = std::make_shared<DrawingTaps>();
        p->setDelegate(taps);
        w.show(p);
        p->setToggleEclipseButtonEnabled(true);
        p->refreshEclipseInfoAndTimes();
        p->refreshEclipseViewer();
        p->layoutIfNeeded();
        return p;
    }
    // The slots shown, by their labels' tags.
    static std::vector<long> shownTags(const PlannerInfoPanel& p) {
        std::vector<long> out;
        for (int i = 0; i < PlannerInfoPanel::kEclipseSlots; ++i)
            if (!p.eclipseLabel(i)->isHidden()) out.push_back(p.eclipseLabel(i)->tag());
        return out;
    }
    std::unique_ptr<Database> db;
    std::shared_ptr<DrawingTaps> taps;
};

}  // namespace

TEST_F(EclipsePagesTest, SolarEclipseColumnsAndTypeLine) {
    struct Case {
        double lat, lon;
        std::vector<long> tags;
        bool duration;
    } cases[] = {
        {32.78, -96.8, {16, 17, 18, 19, 20}, true},  // Dallas: inside the path of totality
        {40.71, -74.0, {16, 18, 20}, false},          // New York: partial
    };
    for (const auto& c : cases) {
        platform::TestWindow w;
        auto p = showEclipse(w, "SE2024Apr08T", c.lat, c.lon, at(2024, 4, 8, 18, 0));
        EXPECT_EQ(shownTags(*p), c.tags) << c.lat;
        const std::string type = p->label("eclipseTypeLabel")->text();
        EXPECT_EQ(type.find(eph("eclipse_totality")) != std::string::npos, c.duration) << type;
        EXPECT_EQ(p->label("eclipseMagnitudeLabel")->text().substr(0, eph("eclipse_magnitude").size() + 2),
                  eph("eclipse_magnitude") + ": ");
        // The columns close up from the left, one step apart.
        double last = -1;
        for (int i = 0; i < PlannerInfoPanel::kEclipseSlots; ++i) {
            if (p->eclipseLabel(i)->isHidden()) continue;
            EXPECT_GT(p->eclipseLabel(i)->frame().x(), last);
            last = p->eclipseLabel(i)->frame().x();
        }
        EXPECT_TRUE(p->labelMjds().count(18));
    }
}

TEST_F(EclipsePagesTest, LunarEclipses) {
    platform::TestWindow w;
    auto p = showEclipse(w, "LE2024Mar25N", 29, -81, at(2024, 3, 25, 7, 0));
    EXPECT_EQ(shownTags(*p), (std::vector<long>{21, 18, 22})) << "penumbral: P1, maximum, P4";
    EXPECT_EQ(p->label("eclipseTypeLabel")->text().find(eph("eclipse_totality")), std::string::npos);
    EXPECT_NE(p->label("eclipseMagnitudeLabel")->text().find(eph("eclipse_magnitude_penumbral_abbr")), std::string::npos);

    platform::TestWindow w2;
    auto total = showEclipse(w2, "LE2025Mar14T", 29, -81, at(2025, 3, 14, 6, 0));
    EXPECT_EQ(shownTags(*total), (std::vector<long>{21, 16, 17, 18, 19, 20, 22}));
    EXPECT_NE(total->label("eclipseTypeLabel")->text().find(eph("eclipse_totality")), std::string::npos);
}

TEST_F(EclipsePagesTest, LayerOffShowsTheLoadMessagesAndIgnoresTheDrawing) {
    platform::TestWindow w;
    auto p = showEclipse(w, "SE2024Apr08T", 32.78, -96.8, at(2024, 4, 8, 18, 0));
    p->scrollToPage(9, false);
    w.runUntilIdle();
    w.tap(*p->eclipseViewer());
    w.runUntilIdle();
    EXPECT_EQ(taps->taps, 1);
    p->setToggleEclipseButtonEnabled(false);
    EXPECT_EQ(p->label("eclipseTitle")->text(), eph("eclipse_not_loaded_tap_to_load"));
    EXPECT_EQ(p->eclipseLabel(1)->text(), eph("eclipse_not_loaded"));
    EXPECT_TRUE(p->label("eclipseTypeLabel")->isHidden());
    EXPECT_EQ(p->labelMjds().count(16), 0u);
    EXPECT_EQ(shownTags(*p), (std::vector<long>{16})) << "only the message";
    w.tap(*p->eclipseViewer());
    w.runUntilIdle();
    EXPECT_EQ(taps->taps, 1);
}

TEST_F(EclipsePagesTest, TotalityTexts) {
    struct Case {
        double seconds;
        std::string text;
    } cases[] = {{59.9, "59s"}, {0.125 * 86400, "3h 0m"}, {134.5, "2m 14s"}, {3600 + 61, "1h 1m"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlannerInfoPanel::totalityTextForMjdDiff(c.seconds / 86400),
                  " (" + eph("eclipse_totality") + ": " + c.text + ")");
}

TEST_F(EclipsePagesTest, DrawingOfASolarEclipse) {
    ephemeris::SunEclipseTimesResult e;
    e.c1 = 100.0;
    e.c2 = 100.05;
    e.maximum = 100.06;
    e.c3 = 100.07;
    e.c4 = 100.12;
    e.type = 3;
    e.magnitude = 1.02;
    auto v = UIEclipseViewer::create({0, 0, 63, 44});
    const auto blue = uiColor(ColorConstants::skyvelaBlue());
    EXPECT_FALSE(v->scene().sun) << "nothing but the sky before a position";
    v->updatePositions(180, 30, 0.53, 180, 30, 0.55, e.c2);
    v->updateSunEclipseTimes(&e);
    EXPECT_EQ(v->skyColor(), platform::Color::blackColor());
    EXPECT_TRUE(v->scene().totalSymbol);
    v->updatePositions(180, 30, 0.53, 180, 30, 0.55, e.c2 - 0.00019);
    v->updateSunEclipseTimes(&e);
    EXPECT_TRUE(v->scene().totalSymbol) << "shown about 17 s before C2";
    EXPECT_EQ(v->scene().moonLineAlpha, 0);
    // A partial eclipse of magnitude 0.5: half-way to black at the maximum.
    e.type = 1;
    e.magnitude = 0.5;
    v->updatePositions(180, 30, 0.53, 180, 30, 0.55, e.maximum);
    v->updateSunEclipseTimes(&e);
    const auto half = uiColor(ColorConstants::interpolateStartColor(ColorConstants::skyvelaBlue(),
                                                                    RGBAColor::rgb255(0, 0, 0), 0.5, 1.0));
    EXPECT_EQ(v->skyColor(), half);
    EXPECT_FALSE(v->scene().totalSymbol);
    // The sun at -0.2 degrees: drawn dimmed, shaded from 0.3 H down.
    v->updatePositions(180, -0.2, 0.53, 180, -0.2, 0.55, e.c1 - 1);
    v->updateSunEclipseTimes(&e);
    EXPECT_EQ(v->alpha(), 0.4);
    EXPECT_EQ(v->skyColor(), blue);
    ASSERT_TRUE(v->scene().horizonShade);
    EXPECT_NEAR(v->scene().horizonShade->y(), 0.3 * 44, 1e-9);
    EXPECT_NEAR(v->scene().horizonShade->maxY(), 44, 1e-9);
    v->updatePositions(180, -2, 0.53, 180, -2, 0.55, e.c1 - 1);
    v->updateSunEclipseTimes(&e);
    EXPECT_EQ(*v->scene().horizonShade, v->bounds());
    v->resetView();
    EXPECT_FALSE(v->scene().sun);
    EXPECT_EQ(v->skyColor(), blue);
}

TEST_F(EclipsePagesTest, DrawingOfALunarEclipse) {
    ephemeris::MoonEclipseTimesResult e;
    e.type = 3;
    e.shadowAzimuth = 200.5;
    e.shadowElevation = 40;
    e.umbraRadius = 0.7;
    e.penumbraRadius = 1.3;
    auto v = UIEclipseViewer::create({0, 0, 63, 44});
    v->updatePositions(20, -30, 0.53, 200, 40, 0.52, 60000);
    v->updateMoonEclipseTimes(&e);
    const auto s = v->scene();
    ASSERT_TRUE(s.umbra && s.moon);
    EXPECT_NEAR(s.umbra->midX() - s.moon->midX(), 0.5 * 22 * std::cos(40 * M_PI / 180), 1e-9);
    EXPECT_NEAR(s.umbra->midY(), s.moon->midY(), 1e-9);
    EXPECT_NEAR(s.penumbra->width(), 22 * 2 * 1.3, 1e-9);
}

// A contact time jumps with its seconds; its text breaks before an AM/PM marker.
TEST_F(EclipsePagesTest, ContactTimesJumpWithSeconds) {
    platform::TestWindow w;
    auto p = showEclipse(w, "SE2024Apr08T", 32.78, -96.8, at(2024, 4, 8, 18, 0));
    p->scrollToPage(9, false);
    w.runUntilIdle();
    auto& maxLabel = *p->eclipseLabel(3);
    const auto r = maxLabel.convertRect(maxLabel.bounds(), nullptr);
    w.longPress({r.midX(), r.midY()});
    ASSERT_EQ(taps->jumps.size(), 1u);
    EXPECT_EQ(taps->jumps[0], std::make_pair(p->labelMjds().at(18), true));
    const double mjd = p->labelMjds().at(18);
    const std::string plain = EphemerisUtils::mjdToString(mjd, true);
    const std::string broken = PlannerInfoPanel::mjdtoStringWithLineBreak(mjd, true);
    EXPECT_EQ(broken.find('\n') != std::string::npos, plain.find_first_of(" \xc2\xe2") != std::string::npos) << plain;
    EXPECT_EQ(maxLabel.text(), broken);
}
