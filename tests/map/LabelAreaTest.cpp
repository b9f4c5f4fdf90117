// A label clipped to what it and its shadow paint shows as it does with room to spare.
#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

#include "map/planner/DrawingUtils.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"

using namespace skyvela;
using platform::Color;

TEST(LabelArea, HoldsEverythingALabelAndItsShadowPaint) {
    const platform::Size offset{0.5, 0.5};
    const double blur = 0.5;
    for (double scale : {1.0, 2.0, 3.0})
        for (const char* text : {"10 PM", "7:05", "Mondaufgang 12:34", "Ájg ʃ", "W"})
            for (double size : {9.0, 12.0})
                for (double fraction : {0.0, 0.13, 0.5, 0.77}) {
                    platform::TextLayoutCache cache;
                    const auto label = cache.line(text, platform::Font::boldSystemFont(size), Color(1, 0.8, 0.1, 1), false);
                    const platform::Point at{10 + fraction, 12 + fraction / 2};
                    const platform::Rect box{at.x - 4, at.y - 4, label.size.width + 8, label.size.height + 8};
                    const platform::Rect area =
                        box.intersection(OverlayDrawingUtils::labelPaintArea(label.layout.inkRect(), at, offset, blur));
                    ASSERT_FALSE(area.isEmpty()) << text;
                    EXPECT_LT(area.size.width * area.size.height, box.size.width * box.size.height) << text;
                    const auto draw = [&](const platform::Rect& clip) {
                        auto bc = platform::BitmapContext::create({140, 40}, scale, true);
                        bc->setFillColor(Color(0.2, 0.4, 0.7, 1));
                        bc->fillRect({0, 0, 70, 40});
                        bc->clipToRect(clip);
                        bc->setShadow(offset, blur, Color(0, 0, 0, 0.65));
                        label.layout.draw(*bc, at);
                        cairo_surface_t* s = cairo_get_target(bc->cairo());
                        cairo_surface_flush(s);
                        const unsigned char* d = cairo_image_surface_get_data(s);
                        return std::vector<unsigned char>(
                            d, d + static_cast<std::size_t>(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s));
                    };
                    EXPECT_TRUE(draw(area) == draw(box)) << text << " " << size << "pt at " << scale << "x +" << fraction;
                }
}
