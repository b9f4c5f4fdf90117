/*
 * Checks the map layer states and the MapSettings that holds them in the forms they are saved in:
 * packed integers, JSON, keyed archives and entries of the shared user defaults. Most tests set a
 * field, load something over it and look at whether the field was read, kept or reset. MapSettings
 * and the meteor shower state also read the shared defaults when they are built, so what a test
 * stores has to be in place before the object is made. The fixture empties that store ahead of
 * each test for the same reason.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/layers/MapSettings.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/UserDefaults.h"

using namespace skyvela;

namespace {

// Keys are removed while the loop walks the result of dictionaryRepresentation(), so this relies
// on that result being a snapshot and not a live view of the store.
void clearSettings() {
    auto& d = skyvelaUserDefaults();
    for (const auto& [k, v] : d.dictionaryRepresentation()) d.removeObjectForKey(k);
}

class LayerStates : public ::testing::Test {
protected:
    void SetUp() override { clearSettings(); }
};

// Dereferences the parse result unchecked, so it is meant for literals that are valid JSON.
platform::Json parse(const std::string& text) { return *platform::Json::parse(text); }

// The result starts as a default T and is then filled by initWithCoder, so a field the archive
// lost shows up with its default value. A test has to use values that differ from the defaults to
// notice that.
template <class T>
T roundTrip(const T& state) {
    const auto data = platform::KeyedArchiver::archivedDataWithRootObject(state);
    const auto coder = platform::KeyedUnarchiver::unarchiverForReadingFromData(data);
    T out;
    out.initWithCoder(*coder);
    return out;
}

}  // namespace

// Bit 0 is visibility, bits 1 and 2 hold the mode and bit 4 is the angular diameter. So 19 = 16 +
// 2 + 1 is visible, mode 1 (Path), with diameter; 4 is mode 2 while hidden; and 7 = 4 + 2 + 1
// gives mode 3, which falls back to Standard.
TEST_F(LayerStates, BodyStatePacksAndUnpacks) {
    struct Case {
        long value;
        bool visible;
        PlannerBodyLayerMode mode;
        bool diameter;
    } cases[] = {
        {19, true, PlannerBodyLayerMode::Path, true},
        {7, true, PlannerBodyLayerMode::Standard, false},  // 3 is not a mode
        {4, false, PlannerBodyLayerMode::LightDirection, false},
        {0, false, PlannerBodyLayerMode::Standard, false},
    };
    for (const auto& c : cases) {
        const auto s = PlannerBodyLayerState::initWithStateValue(c.value);
        EXPECT_EQ(s.isVisible(), c.visible) << c.value;
        EXPECT_EQ(s.mode(), c.mode) << c.value;
        EXPECT_EQ(s.showAngularDiameter(), c.diameter) << c.value;
    }
    EXPECT_EQ(PlannerBodyLayerState::initWithStateValue(19).stateValue(), 19);
    EXPECT_EQ(PlannerBodyLayerModeTitle(PlannerBodyLayerMode::Path), "Path");
    // The title function has its own fallback: an unknown mode is titled "Light direction",
    // whereas unpacking an unknown mode gives Standard.
    EXPECT_EQ(PlannerBodyLayerModeTitle(static_cast<PlannerBodyLayerMode>(7)), "Light direction");
}

TEST_F(LayerStates, EmptyJsonHidesButKeepsModesHeightsAndSelections) {
    // 1 + 4 + 16 = 21: visible, light direction, diameter on. All three differ from a cleared
    // state, so it can be told which of them the empty object resets.
    PlannerBodyLayerState body = PlannerBodyLayerState::initWithStateValue(1 | (2 << 1) | 16);
    PlannerShadowLayerState shadow;
    shadow.setObjectHeight(12.5f);
    EclipseMapLayerState eclipse;
    eclipse.setSelectedEclipse("SE2026Aug12T");
    MeteorShowerMapLayerState meteor;
    meteor.setSelectedMeteorShowerId(4);
    meteor.setSelectedYear(2030);
    const auto empty = platform::Json::object();
    for (MapLayerState* s : std::initializer_list<MapLayerState*>{&body, &shadow, &eclipse, &meteor}) {
        // Switched on first, so that the false below has to come from loading the empty object.
        s->setIsVisible(true);
        s->loadFromJson(empty);
        EXPECT_FALSE(s->isVisible());
    }
    EXPECT_EQ(body.mode(), PlannerBodyLayerMode::LightDirection);
    // The diameter behaves like visibility and not like the mode: a missing entry means off.
    EXPECT_FALSE(body.showAngularDiameter());
    EXPECT_EQ(shadow.objectHeight(), 12.5f);
    EXPECT_EQ(eclipse.selectedEclipse(), "SE2026Aug12T");
    EXPECT_EQ(meteor.selectedMeteorShowerId(), 4);
    EXPECT_EQ(meteor.selectedYear(), 2030);
}

// The height travels as text. A text of 0 becomes the default of 100, while text that is not a
// finite number leaves the present height alone.
TEST_F(LayerStates, ShadowHeightText) {
    PlannerShadowLayerState s;
    EXPECT_EQ(*s.toJson().stringForKey("objectHeight"), "100.0");
    struct Case {
        const char* json;
        float height;
    } cases[] = {
        {R"({"objectHeight":"0"})", 100.0f},
        {R"({"objectHeight":"12.5"})", 12.5f},
        {R"({"objectHeight":" 12.5"})", 7.0f},   // leading blank: not a number
        {R"({"objectHeight":"12.5m"})", 7.0f},   // not wholly a number
        {R"({"objectHeight":"nan"})", 7.0f},
        {R"({"objectHeight":"1e999"})", 7.0f},
        {R"({"objectHeight":12.5})", 7.0f},      // a number where text belongs reads as absent
    };
    for (const auto& c : cases) {
        // 7 is neither the default nor a height in the table, so a kept height can be told from a
        // reset one.
        s.setObjectHeight(7.0f);
        s.loadFromJson(parse(c.json));
        EXPECT_EQ(s.objectHeight(), c.height) << c.json;
    }
    // NaN has no usable text form, so the entry is left out instead of being written.
    s.setObjectHeight(std::nanf(""));
    EXPECT_FALSE(s.toJson().contains("objectHeight"));
    // The text is the short form of the float. Widened to double, 0.1f would print as
    // 0.10000000149.
    s.setObjectHeight(0.1f);
    EXPECT_EQ(*s.toJson().stringForKey("objectHeight"), "0.1");
}

TEST_F(LayerStates, WrongKindsReadAsAbsent) {
    PlannerBodyLayerState body = PlannerBodyLayerState::initWithStateValue(1 | (1 << 1));
    body.loadFromJson(parse(R"({"visible":"1","mode":"2","angularDiameter":[1]})"));
    EXPECT_FALSE(body.isVisible());
    EXPECT_EQ(body.mode(), PlannerBodyLayerMode::Path);
    EXPECT_FALSE(body.showAngularDiameter());
    // A number that is no mode is not treated as absent: the mode goes to Standard instead of
    // staying Path. Nor is it cut to two bits, since 9 & 3 would be 1, which is Path.
    body.loadFromJson(parse(R"({"visible":1,"mode":9})"));
    EXPECT_TRUE(body.isVisible());
    EXPECT_EQ(body.mode(), PlannerBodyLayerMode::Standard);

    MeteorShowerMapLayerState meteor;
    meteor.setSelectedMeteorShowerId(3);
    meteor.setSelectedYear(2024);
    meteor.loadFromJson(parse(R"({"visible":1,"meteorShowerId":"x","selectedYear":null,"meteorShowerName":"perseids"})"));
    EXPECT_EQ(meteor.selectedMeteorShowerId(), 3);
    EXPECT_EQ(meteor.selectedYear(), 2024);
    EXPECT_EQ(meteor.selectedMeteorShowerName(), "perseids");

    EclipseMapLayerState eclipse;
    eclipse.setSelectedEclipse("LE2025Mar14T");
    EXPECT_EQ(eclipse.toJson().dump(), R"({"eclipseName":"LE2025Mar14T","visible":1})");
    // A number under eclipseName clears the selection, while a missing eclipseName keeps it, as
    // the empty-object test shows.
    eclipse.loadFromJson(parse(R"({"eclipseName":5})"));
    EXPECT_FALSE(eclipse.selectedEclipse());
    EXPECT_FALSE(eclipse.toJson().contains("eclipseName"));
}

TEST_F(LayerStates, EqualityAndTitle) {
    MeteorShowerMapLayerState a, b;
    a.setSelectedMeteorShowerId(2);
    b.setSelectedMeteorShowerId(2);
    // Only a gets a name, and the two still compare equal: the name takes no part in isEqual, but
    // the year does.
    a.setSelectedMeteorShowerName("geminids");
    EXPECT_TRUE(a.isEqual(b));
    b.setSelectedYear(a.selectedYear() + 1);
    EXPECT_FALSE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(MapLayerState()));
    a.setSelectedYear(2027);
    EXPECT_EQ(a.title(), "geminids - 2027");
    // An id of -1 means no shower, so there is no title even though the name and year are still
    // set.
    a.setSelectedMeteorShowerId(-1);
    EXPECT_FALSE(a.title());

    EclipseMapLayerState e1, e2;
    EXPECT_TRUE(e1.isEqual(e2));
    e2.setSelectedEclipse("x");
    EXPECT_FALSE(e1.isEqual(e2));
}

TEST_F(LayerStates, ArchivesKeepFields) {
    const auto body = PlannerBodyLayerState::initWithStateValue(1 | (2 << 1) | 16);
    EXPECT_TRUE(roundTrip(body).isEqual(body));
    PlannerShadowLayerState shadow;
    shadow.setObjectHeight(0.0f);  // the archive keeps it; only JSON mends 0
    EXPECT_EQ(roundTrip(shadow).objectHeight(), 0.0f);
    MeteorShowerMapLayerState meteor;
    meteor.setSelectedMeteorShowerId(9);
    meteor.setSelectedMeteorShowerName("lyrids");
    const auto m2 = roundTrip(meteor);
    EXPECT_TRUE(m2.isEqual(meteor));
    // Checked apart from isEqual, which ignores the name.
    EXPECT_EQ(m2.selectedMeteorShowerName(), "lyrids");
}

TEST_F(LayerStates, MeteorYearFollowsStoredPlannerDate) {
    // 1e9 seconds are about 31.7 years, which counted from the start of 2001 end in September
    // 2032.
    skyvelaUserDefaults().setObject(platform::Date(1e9), "planner_date");  // 2032-09
    EXPECT_EQ(MeteorShowerMapLayerState().selectedYear(), 2032);
    skyvelaUserDefaults().setObject("not a date", "planner_date");
    EXPECT_GE(MeteorShowerMapLayerState().selectedYear(), 2026);
}

TEST_F(LayerStates, SettingsStartFromDefaultsAndMigrateLegacyToggles) {
    {
        MapSettings s;
        EXPECT_TRUE(s.isSunVisible());
        EXPECT_TRUE(s.isMoonVisible());
        EXPECT_FALSE(s.isMilkyWayVisible());
        EXPECT_TRUE(s.isTwilightsVisible());
        EXPECT_FALSE(s.isShadowVisible());
        EXPECT_EQ(s.shadowLayer()->objectHeight(), 100.0f);
    }
    auto& d = skyvelaUserDefaults();
    // The old combined toggle value 2 means moon without sun. The block above has already built
    // one MapSettings, so the toggles are also shown to win over states from an earlier start.
    d.setInteger(2, kUserDefaultsPlannerSunMoonToggle);
    d.setInteger(1, kUserDefaultsPlannerMilkyWayToggle);
    MapSettings s;
    EXPECT_FALSE(s.isSunVisible());
    EXPECT_TRUE(s.isMoonVisible());
    EXPECT_TRUE(s.isMilkyWayVisible());
    // The old key is gone after the migration, so a later MapSettings has no toggle to apply
    // again.
    EXPECT_FALSE(d.objectForKey(kUserDefaultsPlannerSunMoonToggle));
    EXPECT_EQ(d.integerForKey(kUserDefaultsPlannerMoonLayerState), 1);
}

TEST_F(LayerStates, SettingsToggleCycleAndJson) {
    MapSettings s;
    bool seen[4][2];
    // Records the state before each of four toggles: both, sun alone, moon alone, neither. The
    // fifth state, read live below, is both again.
    for (auto& row : seen) {
        row[0] = s.isSunVisible();
        row[1] = s.isMoonVisible();
        s.toggleSunMoonVisibility();
    }
    EXPECT_TRUE(seen[0][0] && seen[0][1]);
    EXPECT_TRUE(seen[1][0] && !seen[1][1]);
    EXPECT_TRUE(!seen[2][0] && seen[2][1]);
    EXPECT_TRUE(!seen[3][0] && !seen[3][1]);
    EXPECT_TRUE(s.isSunVisible() && s.isMoonVisible());

    s.setCurrentMapTool(MapCalculatorType::SunMoonSize);
    // SunMoonSize goes into the JSON as 0, while Dof goes out as 3.
    EXPECT_EQ(*s.toJson().integerForKey("mapCalculator"), 0);
    s.setCurrentMapTool(MapCalculatorType::Dof);
    EXPECT_EQ(*s.toJson().integerForKey("mapCalculator"), 3);
    // Drone mode also replaces the tool, so the Dof set just before is gone.
    s.setPlannerMode(PlannerMode::Drone);
    EXPECT_EQ(*s.toJson().integerForKey("mapCalculator"), 1);
    EXPECT_EQ(s.currentMapTool(), MapCalculatorType::Drone);

    MapSettings t;
    t.eclipseLayer()->setIsVisible(true);
    t.loadFromJson(R"({"layers":{"sun":{"visible":0}}})");
    EXPECT_FALSE(t.isSunVisible());
    EXPECT_TRUE(t.isMoonVisible());
    EXPECT_FALSE(t.isEclipseVisible());  // an absent eclipse entry hides the layer
    t.loadFromJson("[1,2]");             // not an object: nothing changes
    EXPECT_FALSE(t.isSunVisible());
    const auto copy = s.makeCopy();
    EXPECT_EQ(copy->toJson(), s.toJson());
}

TEST_F(LayerStates, AbsentMeteorShowerIdIsNone) {
    auto& d = skyvelaUserDefaults();
    { MapSettings first; }  // the first start writes its defaults
    // Has to follow the first start, whose defaults would otherwise be written after the removal.
    d.removeObjectForKey(kUserDefaultsPlannerMeteorShowerId);
    EXPECT_EQ(MapSettings().meteorShowerLayer()->selectedMeteorShowerId(), -1);
    d.setInteger(0, kUserDefaultsPlannerMeteorShowerId);  // 0 names a shower
    EXPECT_EQ(MapSettings().meteorShowerLayer()->selectedMeteorShowerId(), 0);
}

TEST_F(LayerStates, CopiesAreIndependentAndQuietCopiesWriteNothing) {
    auto& d = skyvelaUserDefaults();
    MapSettings s;
    const auto copy = s.makeCopy();
    // The copy owns its layers: changing them must not reach s.
    copy->sunLayer()->setMode(PlannerBodyLayerMode::Path);
    copy->shadowLayer()->setObjectHeight(12);
    EXPECT_EQ(s.sunLayer()->mode(), PlannerBodyLayerMode::Standard);
    EXPECT_EQ(s.shadowLayer()->objectHeight(), 100.0f);
    // With updateDefaults off the update operations change the object only.
    const long storedTool = d.integerForKey(kUserDefaultsPlannerCalculator);
    copy->setUpdateDefaults(false);
    copy->updateMapCalculator(MapCalculatorType::Dof);
    EXPECT_EQ(copy->currentMapTool(), MapCalculatorType::Dof);
    EXPECT_EQ(d.integerForKey(kUserDefaultsPlannerCalculator), storedTool);
    // Resetting the values of a copy leaves the store alone; the first-start reset writes.
    d.setInteger(0, kUserDefaultsPlannerSunLayerState);
    copy->resetLayerValues();
    EXPECT_TRUE(copy->isSunVisible());
    EXPECT_EQ(d.integerForKey(kUserDefaultsPlannerSunLayerState), 0);
    // Writes to the store although updateDefaults is still off on this copy.
    copy->resetLayerDefaults();
    EXPECT_EQ(d.integerForKey(kUserDefaultsPlannerSunLayerState), 1);
}
