// Labels drawn into the camera views: the layout keeps the more important of two that meet (and
// the earlier of two of one rank), keeps clear of what lies over the picture, and leaves be what
// the picture does not show; in the views, in every direction, no label drawn covers another or
// the date over the picture, and what is drawn is what the layout kept.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ar/ARLabelLayout.h"
#include "ar/ARScreenClasses.h"
#include "ar/BodyInfoARViewController.h"
#include "ar/MeteorShowerARViewController.h"
#include "ar/NightARViewController.h"
#include "ar/SpotStarsARViewController.h"
#include "platform/graphics/TextLayout.h"
#include "platform/sensors/MotionSource.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

// A label of the given corners (x and y from -1 to 1 across a 200 x 200 picture) in front of the
// eye (z -1) or behind it (z 1), seen through a projection that divides by -z.
std::array<platform::Vector4, 4> labelBox(float x0, float y0, float x1, float y1, float z = -1) {
    return {{{x0, y0, z, 1}, {x1, y0, z, 1}, {x0, y1, z, 1}, {x1, y1, z, 1}}};
}

platform::Matrix4 dividingByDepth() {
    platform::Matrix4 p = platform::Matrix4::identity();
    p.m[11] = -1;
    p.m[15] = 0;
    return p;
}

bool labelsMeet(const platform::Rect& a, const platform::Rect& b) {
    return a.minX() < b.maxX() - 0.5 && b.minX() < a.maxX() - 0.5 && a.minY() < b.maxY() - 0.5 && b.minY() < a.maxY() - 0.5;
}

}  // namespace

TEST(ARLabelLayout, KeepsTheMoreImportantAndTheEarlierOfTwoThatMeet) {
    using L = ARLabelLayout;
    const platform::Matrix4 one = platform::Matrix4::identity();
    struct Label { L::Rank rank; std::array<platform::Vector4, 4> corners; double ink; bool kept, placed; };
    struct Case { const char* what; std::vector<Label> labels; std::vector<platform::Rect> covers; };
    const Case cases[] = {
        {"a lesser rank gives way, put forward first or not",
         {{L::ElevationValue, labelBox(0, 0, 0.4f, 0.1f), 1, false, false}, {L::SunHour, labelBox(0.2f, 0.05f, 0.6f, 0.15f), 1, true, true}}, {}},
        {"of one rank the earlier stays",
         {{L::MoonHour, labelBox(0, 0, 0.4f, 0.1f), 1, true, true}, {L::MoonHour, labelBox(0.2f, 0.05f, 0.6f, 0.15f), 1, false, false}}, {}},
        {"labels that only touch both stay",
         {{L::MoonHour, labelBox(0, 0, 0.4f, 0.1f), 1, true, true}, {L::MoonHour, labelBox(0.403f, 0, 0.8f, 0.1f), 1, true, true}}, {}},
        {"only the text's part of a quad counts",
         {{L::SunHour, labelBox(0, 0, 0.4f, 0.1f), 0.5, true, true}, {L::SunHour, labelBox(0.25f, 0, 0.6f, 0.1f), 1, true, true}}, {}},
        {"what lies over the picture is kept clear",
         {{L::MainCardinalPoint, labelBox(-0.9f, 0.8f, -0.5f, 0.9f), 1, false, false}, {L::MainCardinalPoint, labelBox(0, 0, 0.2f, 0.2f), 1, true, true}},
         {{0, 0, 60, 30}}},
        {"behind the eye or off the picture: kept, covering nothing",
         {{L::SunHour, labelBox(0, 0, 0.4f, 0.1f, 1), 1, true, false},
          {L::SunHour, labelBox(1.5f, 0, 1.9f, 0.1f), 1, true, false},
          {L::SunHour, labelBox(10, 0, 30, 0.1f), 1, true, false},  // far aside, near the eye's side
          {L::DegreeMark, labelBox(0, 0, 0.4f, 0.1f), 1, true, true}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        L layout;
        layout.begin(dividingByDepth(), {200, 200}, {0, 0, 200, 200});
        for (const platform::Rect& r : c.covers) layout.addCover(r);
        std::vector<int> handles;
        for (const Label& l : c.labels) handles.push_back(layout.add(l.rank, one, l.corners, "label", l.ink));
        layout.resolve();
        std::size_t placed = 0, dropped = 0;
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(layout.isKept(handles[i]), c.labels[i].kept) << i;
            placed += c.labels[i].placed;
            dropped += !c.labels[i].kept;
        }
        EXPECT_EQ(layout.placed().size(), placed);
        EXPECT_EQ(layout.droppedCount(), dropped);
        for (std::size_t i = 0; i < layout.placed().size(); ++i)
            for (std::size_t j = i + 1; j < layout.placed().size(); ++j) EXPECT_FALSE(labelsMeet(layout.placed()[i].rect, layout.placed()[j].rect));
    }
    EXPECT_TRUE(L().isKept(-1)) << "a label not put forward is drawn";
}

namespace {

platform::Location labelsPlace() {
    platform::Location l;
    l.coordinate = {46.02, 7.75};
    l.horizontalAccuracy = 10;
    return l;
}

struct LabelledView {
    const char* name;
    std::function<std::shared_ptr<BodyInfoARViewController>()> make;
};

std::shared_ptr<MeteorShowerManager> labelsPerseids(platform::Date date) {
    auto data = std::make_shared<LocationInfoQuboData>();
    data->setLocation(labelsPlace());
    data->setCurrentDate(date);
    auto manager = MeteorShowerManager::create(data, -1, false, nullptr);
    manager->calculateDayData();
    manager->calculateMeteorShowerDayData();
    manager->calculateRealTimeData();
    for (const auto& s : manager->activeShowers())
        if (s->imoCode == "PER") manager->setSelectedMeteorShower(s);
    return manager;
}

const platform::Date kLabelsJuneMorning(772174800.0);    // 2025-06-21 05:00 UTC
const platform::Date kLabelsPerseidNight(776721600.0);   // 2025-08-12 20:00 UTC
const platform::Date kLabelsDecemberNight(788040600.0);  // 2025-12-21 20:10 UTC

// How many labels a frame drew: the quads of the label strips and the symbols drawn one by one.
std::size_t labelsDrawn(const platform::SoftwareRenderer& r) {
    std::size_t n = 0;
    for (const auto& d : r.lastFrameDraws()) {
        if (!d.drawn) continue;
        if (d.name == "Render Hour labels" || d.name == "Render Labels") n += static_cast<std::size_t>(d.vertexCount + 1) / 6;
        else if (d.name.rfind("Render Cardinal", 0) == 0 || d.name.rfind("Render elevation", 0) == 0 ||
                 d.name == "Render Radiant label Meteor shower")
            ++n;
    }
    return n;
}

}  // namespace

TEST(LabelsOnThePicture, NoLabelCoversAnotherOrTheDateInAnyDirection) {
    const LabelledView views[] = {
        {"sun and moon", [] { return BodyInfoARViewController::createWithBothBodies(labelsPlace(), kLabelsJuneMorning); }},
        {"moon", [] { return BodyInfoARViewController::create(labelsPlace(), 1, kLabelsDecemberNight); }},
        {"night", [] { return NightARViewController::create(labelsPlace(), kLabelsDecemberNight); }},
        {"meteors", [] { return MeteorShowerARViewController::create(labelsPlace(), kLabelsPerseidNight, labelsPerseids(kLabelsPerseidNight)); }},
        {"spot stars", [] { return SpotStarsARViewController::create(labelsPlace(), kLabelsPerseidNight, sampleSpotStarsModel()); }},
    };
    auto device = platform::SimulatedMotionSource::create();
    platform::MotionSource::setShared(device);
    for (const LabelledView& v : views) {
        SCOPED_TRACE(v.name);
        device->setAttitude(0, 0, 0);
        auto ar = v.make();
        ar->loadViewIfNeeded();
        ar->metalView()->setContentScale(1);
        platform::TestWindow window(platform::DeviceProfile::phonePortrait());
        window.show(platform::NavigationController::create(ar));
        window.runFor(0.1);
        std::size_t dropped = 0, frames = 0;
        for (double el : {-10.0, 20.0, 50.0})
            for (double az = 0; az < 360; az += 30) {
                device->setAttitude(az, el, 0);
                ar->setNeedsFrame();
                if (!ar->drawFrameIfNeeded()) continue;
                ++frames;
                const ARLabelLayout& layout = ar->labelLayout();
                const auto& placed = layout.placed();
                for (std::size_t i = 0; i < placed.size(); ++i)
                    for (std::size_t j = i + 1; j < placed.size(); ++j)
                        EXPECT_FALSE(labelsMeet(placed[i].rect, placed[j].rect))
                            << az << "/" << el << ": \"" << placed[i].text << "\" over \"" << placed[j].text << "\"";
                // The date over the picture, where its text stands.
                const auto& date = ar->dateLabel();
                const platform::Size text = platform::measureText(date->text(), date->font());
                const platform::Rect dateText =
                    date->convertRect({0, (date->bounds().size.height - text.height) / 2, text.width, text.height}, ar->metalView().get());
                for (const auto& p : placed) EXPECT_FALSE(labelsMeet(p.rect, dateText)) << az << "/" << el << ": \"" << p.text << "\"";
                // What the overlay tells a look at the whole screen is what the layout kept.
                const auto told = ar->metalView()->placedLabels();
                ASSERT_EQ(told.size(), placed.size()) << az << "/" << el;
                for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i].text, placed[i].text);
                // What the frame drew is what the layout kept.
                EXPECT_EQ(labelsDrawn(ar->renderer()), layout.size() - layout.droppedCount()) << az << "/" << el;
                dropped += layout.droppedCount();
            }
        EXPECT_GT(frames, 30u);
        EXPECT_GT(dropped, 0u) << "labels met somewhere, and one of each pair gave way";
    }
    platform::MotionSource::setShared(nullptr);
}

// The sun's 7:00 on the June morning stands where the 30° value of the east meridian does: the
// time stays, the value gives way.
TEST(LabelsOnThePicture, TheSunsTimeStaysWhereAnElevationValueStands) {
    auto device = platform::SimulatedMotionSource::create();
    platform::MotionSource::setShared(device);
    device->setAttitude(90, 20, 0);
    auto ar = BodyInfoARViewController::createWithBothBodies(labelsPlace(), kLabelsJuneMorning);
    ar->loadViewIfNeeded();
    ar->metalView()->setContentScale(1);
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    window.show(platform::NavigationController::create(ar));
    window.runFor(0.1);
    ar->setNeedsFrame();
    ASSERT_TRUE(ar->drawFrameIfNeeded());
    bool seven = false, thirty = false;
    for (const auto& p : ar->labelLayout().placed()) {
        seven = seven || p.text.rfind("7:00", 0) == 0;  // "7:00 AM" with the locale's space
        thirty = thirty || p.text == "30.0°";
    }
    EXPECT_TRUE(seven);
    EXPECT_FALSE(thirty);
    EXPECT_GT(ar->labelLayout().droppedCount(), 0u);
    platform::MotionSource::setShared(nullptr);
}
