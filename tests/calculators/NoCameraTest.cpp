// A calculator whose camera is not usable (a sensor out of range, or none) says so on its camera
// button and shows dashes for every result that needs the camera, never a zero that reads as one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "CalculatorTestSupport.h"
#include "calculators/dof/DofClassicViewController.h"
#include "calculators/dof/DofInverseViewController.h"
#include "calculators/fov/FovInverseViewController.h"
#include "calculators/fov/FovViewController.h"
#include "calculators/fov/SubjectDistanceCalculatorViewController.h"
#include "calculators/match/EquivalentFocalLengthViewController.h"
#include "calculators/night/NightSpotStarsCalculatorViewController.h"
#include "calculators/tables/DofTableViewController.h"
#include "calculators/tables/HyperfocalTableViewController.h"
#include "platform/ui/Label.h"
#include "ui/KTCalculatorInputPad.h"
#include "platform/ui/TableViewCell.h"
#include "shell/CustomCamera.h"

using namespace calctest;

namespace {

struct NoCameraCase {
    const char* name;
    std::function<std::shared_ptr<DetailViewController>()> make;
    long tag = 0;
    // Texts a drawing shows (not in labels).
    std::function<std::vector<std::string>(DetailViewController&)> drawn = nullptr;
};

const NoCameraCase kNoCameraCases[] = {
    {"depth-of-field", [] { return DofClassicViewController::create(); }},
    {"depth-of-field-advanced", [] { return DofClassicViewController::create(); }, 1},
    {"depth-of-field-inverse", [] { return DofInverseViewController::create(); }},
    {"field-of-view", [] { return FovViewController::create(); }},
    {"field-of-view-inverse", [] { return FovInverseViewController::create(); }},
    {"subject-distance", [] { return SubjectDistanceCalculatorViewController::create(); }, 0,
     [](DetailViewController& c) {
         return std::vector<std::string>{static_cast<SubjectDistanceCalculatorViewController&>(c)
                                             .subjectView()->visualView()->minSubjectDistance()};
     }},
    {"focal-length-match", [] { return EquivalentFocalLengthViewController::create(); }},
    {"hyperfocal-table", [] { return HyperfocalTableViewController::create(); }},
    {"depth-of-field-table", [] { return DofTableViewController::create(); }},
    {"spot-stars", [] { return NightSpotStarsCalculatorViewController::create(); }},
};

// Every text the window shows in labels and rows, but the input buttons' (the values typed).
std::vector<std::string> shownTexts(platform::TestWindow& window) {
    std::vector<std::string> out;
    for (auto* label : window.findAll<platform::Label>()) {
        bool onPad = false;
        for (const platform::View* v = label; v && !onPad; v = v->superview()) onPad = dynamic_cast<const KTCalculatorInputPad*>(v);
        if (!onPad && window.isVisible(*label) && !label->text().empty()) out.push_back(label->text());
    }
    for (auto* table : window.findAll<platform::TableView>())
        for (const auto& cell : table->visibleCells())
            for (platform::Label* l : {cell->hasTextLabel() ? cell->textLabel() : nullptr, cell->detailTextLabel()})
                if (l && !l->text().empty()) out.push_back(l->text());
    return out;
}

}  // namespace

TEST(NoCamera, ACalculatorWithoutAUsableCameraShowsDashesNotZeros) {
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    // "0 m", "0.00°", "f/0.00", "0 mm", "0'", "0.000 mm": a result computed from no camera.
    const std::regex zero(R"(^(f/)?0([.,]0+)?( ?(m|mm|km|°|'|"|ft|s))?$)");
    for (const char* broken : {"1e308", "-36", "none"}) {
        for (const auto& c : kNoCameraCases) {
            SCOPED_TRACE(std::string(c.name) + " with a sensor of " + broken);
            Stores stores(std::string("no_camera_") + c.name);
            auto camera = stores.contexts->userContext()->insertNewObject<CustomCamera>();
            camera->setModel(std::string("Broken"));
            if (std::string(broken) != "none") camera->setSensorWidth(std::stod(broken));
            camera->setSensorHeight(24.0);
            camera->setMegapixels(24.0);
            ASSERT_TRUE(stores.contexts->userContext()->save());
            skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Broken")), "global_camera");
            skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Broken")), "equivalentFocalLength_Camera2");
            Shown<DetailViewController> s(c.make(), stores, c.tag);
            auto texts = shownTexts(s.window);
            if (c.drawn)
                for (auto& t : c.drawn(*s.screen)) texts.push_back(t);
            bool dashes = false;
            for (const auto& t : texts) {
                EXPECT_FALSE(std::regex_match(t, zero)) << "a zero result: " << t;
                EXPECT_EQ(t.find("nan"), std::string::npos) << t;
                EXPECT_EQ(t.find("NaN"), std::string::npos) << t;
                dashes = dashes || t.find("--") != std::string::npos;
            }
            EXPECT_TRUE(dashes) << "no result shows dashes";
            if (keep && *keep && std::string(broken) == "1e308") {
                std::filesystem::create_directories(keep);
                EXPECT_TRUE(s.window.renderToPng((std::filesystem::path(keep) / (std::string("no-camera-") + c.name + ".png")).string()));
            }
        }
    }
}
