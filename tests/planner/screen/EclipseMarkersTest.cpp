// The eclipse path file's named places as map markers, their text badges and the article a
// tapped callout opens.
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/screen/eclipse/PlannerEclipseMarkers.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/ViewController.h"
#include "tests/planner/model/PlannerTestSupport.h"
#include "ui/CommonText.h"
#include "ui/WebViewController.h"

using namespace skyvela;

namespace {

long tagOf(const MapMarkerInfo& m) { return std::any_cast<long>(m.tag()); }

TEST(EclipseMarkers, TableOfNames) {
    struct Row {
        std::string name;
        bool solar;
        std::string identifier, title;
        long tag;
        bool tappable;
    };
    const Row rows[] = {
        {"Greatest Duration", true, "gd", eph("eclipse_gd_point"), 988, true},
        {"Greatest Eclipse", true, "ge", eph("eclipse_ge_point"), 987, true},
        {"greatest eclipse", false, "ge", eph("eclipse_ge_point"), 993, true},
        {"Greatest Eclipse P1", true, "ge", eph("eclipse_ge_point"), 987, true},  // rows are tried in order
        {"P1", true, "p1", "P1", 989, false},
        {"P1", false, "p1", "P1", 994, false},
        {"P2", true, "p2", "P2", 990, false},
        {"P3", false, "p3", "P3", 991, false},
        {"P4", true, "p4", "P4", 992, false},
        {"P4", false, "p4", "P4", 999, false},
        {"U1", false, "u1", "U1", 995, false},
        {"U2", false, "u2", "U2", 996, false},
        {"U3", false, "u3", "U3", 997, false},
        {"U4", false, "u4", "U4", 998, false},
        {"Eclipse not visible", false, "Eclipse not visible", eph("eclipse_not_visible"), 0, false},
        {"Eclipse visible", false, "Eclipse visible", eph("eclipse_visible"), 0, false},
        {"Eclipse at moonrise", false, "Eclipse at moonrise", eph("eclipse_at_moonrise"), 0, false},
        {"Eclipse at moonset", false, "Eclipse at moonset", eph("eclipse_at_moonset"), 0, false},
        {"Central line", true, "Central line", "Central line", 988, true},
    };
    for (const auto& r : rows) {
        auto m = PlannerEclipseMarkers::mapMarkerInfo(r.name, r.solar);
        ASSERT_TRUE(m) << r.name;
        EXPECT_EQ(m->identifier(), r.identifier) << r.name;
        EXPECT_EQ(m->title(), r.title) << r.name;
        EXPECT_EQ(tagOf(*m), r.tag) << r.name;
        EXPECT_EQ(m->isTappable, r.tappable) << r.name;
        EXPECT_FALSE(m->subtitle()) << r.name;
        ASSERT_TRUE(m->image) << r.name;
    }
    EXPECT_EQ(PlannerEclipseMarkers::mapMarkerInfo("P2", true)->image->size().width, 30);
    EXPECT_EQ(PlannerEclipseMarkers::mapMarkerInfo("Eclipse visible", false)->image->size().width, 100);
    EXPECT_EQ(PlannerEclipseMarkers::mapMarkerInfo("P2", true)->image->size().height, 30);
}

TEST(EclipseMarkers, BadgeDrawsWhiteTextOnATranslucentBox) {
    auto image = PlannerEclipseMarkers::createMarkerImageFromText("Eclipse visible");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 100);
    auto ctx = platform::BitmapContext::create({100, 30}, 1, false);
    ctx->drawImage(*image, {0, 0, 100, 30});
    EXPECT_EQ(ctx->colorAt({0.2, 0.2}).alpha(), 0) << "outside the rounded box";
    EXPECT_NEAR(ctx->colorAt({50, 3}).alpha(), 0.4, 0.02) << "the box";
    bool white = false;
    for (double x = 10; x < 90 && !white; x += 0.5)
        for (double y = 8; y < 22 && !white; y += 0.5) white = ctx->colorAt({x, y}).red() > 0.9;
    EXPECT_TRUE(white) << "the text";
}

TEST(EclipseMarkers, LongVisibilityTextsWrap) {
    EXPECT_FALSE(PlannerEclipseMarkers::textNeedsWrapping("Eclipse visible", true));
    EXPECT_TRUE(PlannerEclipseMarkers::textNeedsWrapping("Eclipse visible at moonrise only", true));
    EXPECT_FALSE(PlannerEclipseMarkers::textNeedsWrapping("P1", false));
}

TEST(EclipseMarkers, ArticleAddressComesFromTheSiteSetting) {
    plannertest::clearSettings();
    EXPECT_FALSE(PlannerEclipseMarkers::articleURLForTag(std::any(987L))) << "no site, no article";
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto host = platform::ViewController::create();
    w.show(host);
    EXPECT_FALSE(PlannerEclipseMarkers::didTapOnMarkerWithTag(std::any(987L), host.get()));
    EXPECT_FALSE(host->presentedViewController());

    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("https://articles.example/")),
                                    kUserDefaultsEclipseArticleSite);
    EXPECT_EQ(PlannerEclipseMarkers::articleURLForTag(std::any(987L)), "https://articles.example/articles/solar-eclipse#ge");
    EXPECT_EQ(PlannerEclipseMarkers::articleURLForTag(std::any(993L)), "https://articles.example/articles/solar-eclipse#ge");
    EXPECT_EQ(PlannerEclipseMarkers::articleURLForTag(std::any(988L)), "https://articles.example/articles/solar-eclipse#gd");
    auto logo = PlannerEclipseMarkers::mapMarkerInfo("Somewhere", true);
    EXPECT_EQ(PlannerEclipseMarkers::articleURLForTag(logo->tag()), "https://articles.example/articles/solar-eclipse#gd");

    EXPECT_TRUE(PlannerEclipseMarkers::didTapOnMarkerWithTag(std::any(993L), host.get()));
    w.settle();
    auto web = std::dynamic_pointer_cast<WebViewController>(host->presentedViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->requestURL(), "https://articles.example/articles/solar-eclipse#ge");
    plannertest::clearSettings();
}

}  // namespace
