// The meteor page of the information panel with a shower of the planner's meteor layer.
#include "planner/screen/panel/PlannerInfoPanel.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/TestWindow.h"
#include "tests/planner/model/PlannerTestSupport.h"
#include "ui/CommonText.h"

using namespace plannertest;

namespace {

// Active until `activeUntil`; radiant at azimuth 45, elevation 20.
struct Shower : PlannerMeteorShower {
    platform::Date activeUntil;
    double realPeak = 60500.25;
    long meteorId() const override { return 7; }
    std::string name() const override { return "Fixtureids"; }
    bool isActiveAtDate(platform::Date d) const override { return d < activeUntil; }
    std::optional<PlannerMeteorShowerActivityPeriod> activityPeriodForYear(long year) const override {
        return PlannerMeteorShowerActivityPeriod{year, 60500.0, realPeak};
    }
    void radiantPositionAtMjd(double, double, double, double* az, double* el) const override {
        *az = 45;
        *el = -3.456;
    }
    std::string nameWithActivityPeriod() const override { return "Fixtureids (Jul 17 - Aug 24)"; }
    std::string activityPeriodPeakText(const PlannerMeteorShowerActivityPeriod&) const override {
        return "Peak: Aug 12, 22:00";
    }
    double meteorsPerHourAtDate(platform::Date) const override { return 12.34; }
};

struct Manager : PlannerMeteorShowerManager {
    std::shared_ptr<Shower> shower = std::make_shared<Shower>();
    void calculateDayData() override {}
    void calculateMeteorShowerDayData() override {}
    void setMeteorShowerIdToCalculate(long) override {}
    void updateLocation(platform::LocationCoordinate2D) override {}
    void calculateMeteorShowerActivitesForYear(long) override {}
    std::shared_ptr<PlannerMeteorShower> meteorShowerWithId(long id) override { return id == 7 ? shower : nullptr; }
    void jumpToMjdDate(double) override {}
    void timeZoneUpdated() override {}
    double solarLongitudeForMjd(double) override { return 140; }
};

class MeteorPageTest : public PlannerTest {
protected:
    void SetUp() override {
        PlannerTest::SetUp();
        fixture = std::make_shared<Manager>();
        PlannerManager::setMeteorShowerManagerFactory([this](auto, auto, long, bool, const std::string&) { return fixture; });
    }
    void TearDown() override {
        PlannerManager::setMeteorShowerManagerFactory(nullptr);
        PlannerTest::TearDown();
    }
    std::shared_ptr<Manager> fixture;
};

}  // namespace

TEST_F(MeteorPageTest, ActiveNotActiveAndNotLoaded) {
    auto m = place(46, 7, "UTC", at(2024, 8, 12, 22, 0));
    fixture->shower->activeUntil = at(2024, 8, 13, 0, 0);
    platform::TestWindow w;
    auto p = PlannerInfoPanel::create({0, 0, 390, 64});
    p->setPlannerManager(m);
    w.show(p);
    p->refreshMeteorShowerInfo();
    EXPECT_EQ(p->label("meteorShowerLabel")->text(), eph("meteor_shower_not_loaded_tap_to_load"));
    EXPECT_TRUE(p->label("meteorShowerPeakLabel")->isHidden());

    m->enableMeteorShower(7, "Fixtureids", 2024);
    p->setToggleMeteorShowerButtonEnabled(true);
    p->layoutIfNeeded();
    EXPECT_EQ(p->label("meteorShowerLabel")->text(), "Fixtureids (Jul 17 - Aug 24)");
    EXPECT_EQ(p->label("radiantAzimuthValueLabel")->text(), "45.0°");
    EXPECT_EQ(p->label("radiantElevationValueLabel")->text(), "-3.46°");
    EXPECT_EQ(p->label("currentMeteorRateLabel")->text(), "12.3 " + eph("meteors_rate_abbr"));
    EXPECT_EQ(p->labelMjds().at(23), 60500.25);
    // One row, left to right.
    double last = 0;
    for (const char* n : {"radiantAzimuthLabel", "radiantAzimuthValueLabel", "radiantElevationLabel",
                          "radiantElevationValueLabel", "currentMeteorRateLabel"}) {
        EXPECT_GT(p->label(n)->frame().x(), last) << n;
        last = p->label(n)->frame().x();
    }

    // A day after the window: the not-active text where the row began.
    m->setCurrentDate(at(2024, 8, 13, 22, 0));
    p->refreshMeteorShowerInfo();
    p->layoutIfNeeded();
    EXPECT_TRUE(p->label("radiantAzimuthLabel")->isHidden());
    EXPECT_FALSE(p->label("meteorShowerPeakLabel")->isHidden());
    EXPECT_EQ(p->label("currentMeteorRateLabel")->text(), eph("meteor_shower_not_active"));
    EXPECT_EQ(p->label("currentMeteorRateLabel")->frame().origin, (platform::Point{62, 39}));
}

TEST_F(MeteorPageTest, PeakNotComputedOrWithoutNight) {
    auto m = place(46, 7, "UTC", at(2024, 8, 12, 22, 0));
    platform::TestWindow w;
    auto p = PlannerInfoPanel::create({0, 0, 390, 64});
    p->setPlannerManager(m);
    w.show(p);
    m->enableMeteorShower(7, "Fixtureids", 2024);
    struct Case {
        double peak;
        std::string text;
        bool entry;
    } cases[] = {{0, "--", false}, {-4, eph("meteor_shower_no_activity"), true}};
    for (const auto& c : cases) {
        fixture->shower->realPeak = c.peak;
        p->setToggleMeteorShowerButtonEnabled(true);
        EXPECT_EQ(p->label("meteorShowerPeakLabel")->attributedText()->string(), c.text);
        EXPECT_EQ(p->labelMjds().count(23) == 1, c.entry);
    }
}
