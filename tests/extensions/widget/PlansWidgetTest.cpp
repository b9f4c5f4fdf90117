#include <fstream>

#include "extensions/widget/WidgetCommand.h"
#include "extensions/widget/WidgetKinds.h"
#include "extensions/widget/WidgetViews.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/services/SystemServices.h"
#include "platform/widgets/FileWatch.h"
#include "shell/Database.h"
#include "shell/Planning.h"

namespace skyvela {
namespace {

using platform::WidgetFamily;

std::vector<std::string> linksOf(const platform::View& v) {
    std::vector<std::string> out;
    if (auto w = dynamic_cast<const platform::WidgetView*>(&v); w && w->linkURL()) out.push_back(*w->linkURL());
    for (const auto& s : v.subviews())
        for (auto& l : linksOf(*s)) out.push_back(l);
    return out;
}

class PlansWidgetTest : public ::testing::Test {
protected:
    std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/plans-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string path = dir + "/Skyvela.sqlite";
    std::unique_ptr<Database> db;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setWidgetNow(*parseWidgetDate("2026-06-16T12:00:00Z"));
        db = std::make_unique<Database>(path, dir + "/none.sqlite");
    }
    void TearDown() override { setWidgetNow(std::nullopt); }
    void add(const std::string& name, const std::string& iso, std::optional<std::string> zone) {
        auto p = db->managedObjectContext()->insertNewObject<Planning>();
        p->setName(name);
        p->setDate(*parseWidgetDate(iso));
        p->setTimezone(zone);
        ASSERT_TRUE(db->managedObjectContext()->save());
    }
    void addSix() {
        add("yesterday", "2026-06-15T12:00:00Z", std::string("UTC"));
        add("this morning", "2026-06-16T01:00:00Z", std::string("UTC"));        // before now, after midnight
        add("unknown zone", "2026-06-17T10:00:00Z", std::string("Mars/Olympus"));
        add("no zone", "2026-06-18T10:00:00Z", std::nullopt);
        add("six behind", "2026-06-17T02:00:00Z", std::string("Etc/GMT+6"));    // 20:00 on the 16th there
        add("late", "2026-06-30T10:00:00Z", std::string("UTC"));
    }
};

// A plan without a zone of its own shows the clock of its place, whatever the machine's zone.
TEST_F(PlansWidgetTest, APlanWithoutAZoneKeepsTheClockOfItsPlace) {
    auto p = db->managedObjectContext()->insertNewObject<Planning>();
    p->setName(std::string("Seattle"));
    p->setDate(*parseWidgetDate("2026-06-17T10:00:00Z"));
    p->setLatitude(47.6062);
    p->setLongitude(-122.3321);
    ASSERT_TRUE(db->managedObjectContext()->save());
    const auto plans = PlansProvider(path).loadPlans();
    ASSERT_EQ(plans.size(), 1u);
    ASSERT_TRUE(plans[0].timeZone);
    EXPECT_EQ(plans[0].timeZone->name(), "America/Los_Angeles");
}

TEST_F(PlansWidgetTest, FourEarliestFromTheStartOfToday) {
    addSix();
    const auto plans = PlansProvider(path).loadPlans();
    ASSERT_EQ(plans.size(), 4u);
    EXPECT_EQ(plans[0].name, "this morning");
    EXPECT_EQ(plans[1].name, "six behind");
    EXPECT_EQ(plans[2].name, "unknown zone");
    EXPECT_EQ(plans[3].name, "no zone");
    EXPECT_FALSE(plans[2].timeZone);
    ASSERT_TRUE(plans[3].timeZone);
    EXPECT_EQ(plans[3].timeZone->name(), platform::TimeZone::systemTimeZone().name());
    for (const auto& p : plans) {
        ASSERT_TRUE(p.objectId);
        EXPECT_EQ(p.objectId->find('/'), std::string::npos);
        // The row's link opens this very plan in the application.
        auto found = Planning::loadPlanById(PlansProvider::percentDecode(*p.objectId), *db->managedObjectContext());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name(), p.name);
    }
}

TEST_F(PlansWidgetTest, RowsPerFamilyAndTheirOwnZone) {
    addSix();
    const auto plans = PlansProvider(path).loadPlans();
    auto small = PlansWidgetView(plans, WidgetFamily::systemSmall, false);
    small->layoutAsRoot(platform::sizeForWidgetFamily(WidgetFamily::systemSmall));
    auto medium = PlansWidgetView(plans, WidgetFamily::systemMedium, false);
    medium->layoutAsRoot(platform::sizeForWidgetFamily(WidgetFamily::systemMedium));
    auto planLinks = [](const platform::View& v) {
        int n = 0;
        for (const auto& l : linksOf(v)) n += l.rfind("skyvela://plan?id=", 0) == 0;
        return n;
    };
    EXPECT_EQ(planLinks(*small), 2);
    EXPECT_EQ(planLinks(*medium), 4);
    bool twenty = false;
    for (auto* t : platform::widgetTexts(*medium))
        twenty = twenty || t->text().find("20:00") != std::string::npos || t->text().find("8:00") != std::string::npos;
    EXPECT_TRUE(twenty);
    auto none = PlansWidgetView({}, WidgetFamily::systemSmall, false);
    none->layoutAsRoot({170, 170});
    EXPECT_EQ(linksOf(*none), std::vector<std::string>{"skyvela://plans"});
}

TEST_F(PlansWidgetTest, MissingOrDamagedStoreIsNoPlansAndIsNeverCreated) {
    EXPECT_TRUE(PlansProvider(dir + "/absent.sqlite").loadPlans().empty());
    EXPECT_FALSE(std::filesystem::exists(dir + "/absent.sqlite"));
    { std::ofstream(dir + "/broken.sqlite") << "not a database at all"; }
    EXPECT_TRUE(PlansProvider(dir + "/broken.sqlite").loadPlans().empty());
}

TEST_F(PlansWidgetTest, ASavedPlanReachesARunningWidgetThroughTheCounter) {
    const std::string counter = platform::ContainerPaths::containerDirectory() + "/Widgets/PlansWidget.reloads";
    platform::FileWatch watch([](const std::string&) {});
    ASSERT_TRUE(watch.add(counter));
    PlansProvider provider(path);
    EXPECT_TRUE(provider.loadPlans().empty());
    add("new", "2026-06-20T10:00:00Z", std::nullopt);
    platform::SystemServices::shared().reloadTimelinesOfKind("PlansWidget");
    EXPECT_EQ(watch.drain().count(counter), 1u);
    std::optional<platform::Timeline<WidgetEntry>> t;
    provider.getTimeline({}, WidgetFamily::systemSmall, [&](platform::Timeline<WidgetEntry> got) { t = got; });
    ASSERT_TRUE(t);
    ASSERT_EQ(t->entries[0].plans->size(), 1u);
    EXPECT_EQ(t->policy, platform::TimelineReloadPolicy::atEnd());
}

TEST(PlansPlaceholder, FourPlansWithEmptyIds) {
    const auto& p = PlansProvider::placeholderPlans();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[3].name, "Plan 4");
    EXPECT_EQ(planLink(p[0]), "skyvela://plan?id=");
    EXPECT_EQ(planLink(PlanItem{}), "skyvela://plans");
}

}  // namespace
}  // namespace skyvela
