// The light layer drawn in strips on several threads, and its kept picture painted again, give
// exactly the pixels of the layer drawn in one piece: open and closed outlines, both signs of
// the declination, centres on either side of the antimeridian, transparent and opaque targets.
#include <cairo.h>

#include <cmath>

#include "map/MapView.h"
#include "map/planner/MapRendererView.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ParallelStrips.h"
#include "platform/ui/TestWindow.h"
#include "FixturePlanner.h"

using namespace skyvela;
using maptest::FixturePlanner;

namespace {

std::vector<unsigned char> pixelsOf(platform::BitmapContext& ctx) {
    cairo_surface_t* s = cairo_get_target(ctx.cairo());
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    return {data, data + static_cast<std::size_t>(cairo_image_surface_get_stride(s)) *
                             static_cast<std::size_t>(cairo_image_surface_get_height(s))};
}

enum class Outline { Open, Closed, ClosedFirstOnly };

std::shared_ptr<TerminatorBuffer> outlines(Outline kind) {
    auto buf = std::make_shared<TerminatorBuffer>(2 * 5 * 180);
    for (int L = 0; L < 5; ++L)
        for (int i = 0; i < 180; ++i) {
            double lat = 40 - 10 * L + 6 * std::sin(i * 0.21 + L), lon = -179 + i * 2.0;
            if (kind == Outline::Closed || (kind == Outline::ClosedFirstOnly && L == 0)) {
                // Loops round a point, the darker ones inside the lighter.
                const double a = i * 2 * M_PI / 180, r = 28 - 5 * L;
                lat = 25 + r * std::sin(a);
                lon = 15 + 1.4 * r * std::cos(a);
            }
            (*buf)[2 * (L * 180 + i)] = lat;
            (*buf)[2 * (L * 180 + i) + 1] = lon;
        }
    return buf;
}

struct Scene {
    Scene() : w(platform::DeviceProfile::phonePortrait()) {
        host = platform::View::create({0, 0, 390, 844});
        w.show(host);
        map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);
        map->insertToView(*host);
        planner = FixturePlanner::create();
        planner->settings->sunLayer()->setIsVisible(false);
        planner->settings->moonLayer()->setIsVisible(false);
        planner->settings->milkyWayLayer()->setIsVisible(false);
        planner->settings->meteorShowerLayer()->setIsVisible(false);
    }
    std::shared_ptr<MapRendererView> renderer(const std::shared_ptr<TerminatorBuffer>& buf, float declination) {
        auto r = MapRendererView::initWithFrame({0, 0, 390, 844}, map);
        r->setDrawGeodesicLines(false);
        r->setMapManager(planner);
        r->setCenterLocation({46, 7});
        r->setSunRiseAzimuth(-1, -1, -1, -1);
        r->setTerminatorLine(buf);
        r->setSunDeclination(declination);
        r->setTwilightLayerEnabled(true);
        return r;
    }
    platform::TestWindow w;
    std::shared_ptr<platform::View> host;
    std::shared_ptr<MapView> map;
    std::shared_ptr<FixturePlanner> planner;
};

struct StripsOff {
    StripsOff() { platform::setStripDrawingEnabled(false); }
    ~StripsOff() { platform::setStripDrawingEnabled(true); }
};

}  // namespace

TEST(LightLayerStrips, SamePixelsAsOnePiece) {
    struct Case {
        const char* name;
        Outline outline;
        float declination;
        platform::LocationCoordinate2D center;
        double zoom;
        std::optional<int> stripRows;
    } cases[] = {
        {"open, north summer", Outline::Open, 10, {20, 0}, 3, std::nullopt},
        {"open, south summer", Outline::Open, -10, {20, 0}, 3, std::nullopt},
        {"open, centre 170", Outline::Open, 10, {20, 170}, 3, 7},
        {"open, centre -170, country zoom", Outline::Open, -15, {30, -170}, 5, std::nullopt},
        {"closed loops", Outline::Closed, 10, {25, 15}, 3, std::nullopt},
        {"closed loops, centre 0 zoomed out", Outline::Closed, -10, {20, 0}, 1, 13},
        {"first closed, others open", Outline::ClosedFirstOnly, 10, {22, 10}, 2, std::nullopt},
    };
    Scene s;
    for (const auto& c : cases)
        for (bool opaque : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (opaque ? ", opaque" : ", transparent"));
            s.map->setCenterCoordinate(c.center, c.zoom, false);
            const auto buf = outlines(c.outline);
            platform::setStripRowsOverride(c.stripRows);
            auto fast = s.renderer(buf, c.declination);
            auto first = platform::BitmapContext::create({390, 844}, 3, opaque);
            fast->draw(*first, fast->bounds());
            auto second = platform::BitmapContext::create({390, 844}, 3, opaque);
            fast->draw(*second, fast->bounds());  // the kept picture
            platform::setStripRowsOverride(std::nullopt);
            std::vector<unsigned char> want;
            {
                StripsOff off;
                auto plain = s.renderer(buf, c.declination);
                auto ref = platform::BitmapContext::create({390, 844}, 3, opaque);
                plain->draw(*ref, plain->bounds());
                want = pixelsOf(*ref);
            }
            EXPECT_TRUE(pixelsOf(*first) == want);
            EXPECT_TRUE(pixelsOf(*second) == want);
            // Something was drawn at all: the comparison is not between two empty pictures.
            auto empty = platform::BitmapContext::create({390, 844}, 3, opaque);
            EXPECT_FALSE(pixelsOf(*empty) == want);
        }
}
