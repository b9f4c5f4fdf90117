#include <cmath>
#include <string>

#include "PhotoTestSupport.h"
#include "core/geo/DistanceUnitsManager.h"
#include "photo/CameraValuesFormatter.h"

namespace skyvela::test {
namespace {

class Formatter : public PhotoTest {
protected:
    void SetUp() override {
        PhotoTest::SetUp();
        DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
    }
    void TearDown() override {
        DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
        PhotoTest::TearDown();
    }
    void useImperial() { DistanceUnitsManager::sharedInstance().setCurrentUnits(1); }
    CameraValuesFormatter f;
};

struct TextCase {
    std::string got;
    std::string want;
};

void expectTexts(const std::vector<TextCase>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "row " << i;
}

TEST_F(Formatter, MetricDistances) {
    expectTexts({
        {f.formatDistance(5), "5 m"},
        {f.formatDistance(3.389371f), "3.39 m"},
        {f.formatDistance(1234.5f), "1.23 km"},
        {f.formatDistance(1234.5f, false), "1,234.5"},
        {f.formatDistance(999.999f), "1,000 m"},
        {f.formatDistance(-1), "∞"},
        {f.formatDistance(-21.853147f, false, true), "∞"},
        {f.formatDistance(0.125f), "0.13 m"},
        {f.formatDistanceWithPercentageOf(0.5f, 6.138067f), "0.5 m (08.15%)"},
        {f.formatDistanceWithPercentageOf(0.5f, 0), "0.5 m"},
        {f.formatDistanceWithPercentageOf(-1, 6), "∞"},
        {f.formatSizeWithWidth(3.6f, 2.4f), "3.6 m x 2.4 m"},
    });
    platform::Locale::setCurrentLocale(platform::Locale("de_DE"));  // the user's locale decides the marks
    expectTexts({
        {f.formatDistance(1234.5f, false), "1.234,5"},
        {f.formatCoC(0.030046f), "0,030 mm"},
    });
}

TEST_F(Formatter, ImperialDistancesCarryTwelveInchesIntoTheNextFoot) {
    useImperial();
    expectTexts({
        {f.formatDistance(0), "0\""},
        {f.formatDistance(1), "3' 3\""},
        {f.formatDistance(1, true, true), "3' 3 3/8\""},
        {f.formatDistance(5), "16' 5\""},
        {f.formatDistance(5, true, true), "16' 4 27/32\""},
        {f.formatDistance(0.1f), "4\""},
        {f.formatDistance(0.1f, true, true), "3 15/16\""},
        {f.formatDistance(0.3f), "1'"},                       // 11.8 in rounds to 12
        {f.formatDistance(0.3f, true, true), "11 13/16\""},
        {f.formatDistance(0.25375f, true, true), "10\""},     // the fraction rounds to a whole inch
        {f.formatDistance(1.8287f), "6'"},                    // 5 ft 11.996 in: not 5' 12"
        {f.formatDistance(1.8287f, true, true), "6'"},
        {f.formatDistance(1.8285f, false), "6'"},             // the marks show without units too
        {f.formatDistance(0.0127f, true, true), "1/2\""},
        {f.formatDistance(400), "1,312' 4\""},
        {f.formatDistance(-1), "∞"},
    });
}

TEST_F(Formatter, LensValues) {
    expectTexts({
        {f.formatFocalLength(0.05f), "50 mm"},
        {f.formatFocalLength(0.0245f, false), "24.5"},
        {f.formatFocalLength(1.2f, false), "1,200"},
        {f.formatFocalLength(1.2f, true, false), "1200 mm"},
        {f.formatAperture(0.95f), "f/0.95"},
        {f.formatAperture(1), "f/1.0"},
        {f.formatAperture(9.95f), "f/9.9"},
        {f.formatAperture(10.1f), "f/10"},
        {f.formatAperture(11.3f), "f/11"},
        {f.formatAperture(22), "f/22"},
        {f.formatAperture(5.656854f, 3), "f/5.657"},
        {f.formatTeleconverter(1), "none"},
        {f.formatTeleconverter(1.4f), "1.4x"},
        {f.formatTeleconverter(2), "2x"},
        {f.formatTeleconverter(1.005f), "1x"},
        {f.formatCoC(0.030046f), "0.030 mm"},
        {f.formatAngle(39.597752f), "39.60°"},
        // No result (no usable camera): dashes, never "NaN".
        {f.formatFocalLength(NAN), "--"},
        {f.formatAperture(NAN), "--"},
        {f.formatAperture(NAN, 3), "--"},
        {f.formatCoC(NAN), "--"},
        {f.formatAngle(NAN), "--"},
        {f.formatDistance(NAN), "--"},
        {f.formatMB(NAN), "--"},
    });
}

TEST_F(Formatter, ExposureValues) {
    expectTexts({
        {f.formatEV(12.965784f, false), "+12.97"},
        {f.formatEV(0, false), "0"},
        {f.formatEV(-1.5f, false), "-1.5"},
        {f.formatEV(12.965784f, true), "+13"},
        {f.formatEV(12.4f, true), "+12 ⅓"},
        {f.formatEV(2.7f, true), "+2 ⅔"},
        {f.formatEV(-2.5f, true), "-2 ½"},
        {f.formatEV(-1.4f, true), "-1 ⅓"},
        {f.formatEV(0.2f, true), "+0 ⅓"},
        {f.formatEV(-0.4f, true), "-0 ⅓"},
        {f.formatEV(-0.1f, true), "0"},
        {f.formatEV(-0.9f, true), "-1"},
        {f.formatEV(NAN, true), "--"},
    });
}

TEST_F(Formatter, TimesCarrySixtySecondsIntoTheNextMinute) {
    expectTexts({
        {f.formatShutterSpeed(0.008f), "1/125s"},
        {f.formatShutterSpeed(30.5f), "30s"},
        {f.formatShutterSpeed(45), "45s"},
        {f.formatShutterSpeed(90), "1min 30s"},
        {f.formatShutterSpeed(3599.6f), "1h"},
        {f.formatShutterSpeed(0), "0s"},
        {f.formatShutterSpeed(8.192001f, false, true), "8.2s"},
        {f.formatShutterSpeed(119.97f, false, true), "2min"},       // not 1min 60.0s
        {f.formatShutterSpeed(3599.96f, false, true), "1h"},        // not 59min 60.0s
        {f.formatShutterSpeed(59.6f, false, false), "1min"},
        // Times that round to nothing in tenths or whole seconds show as what they are.
        {f.formatShutterSpeed(1.0f / 30, false, true), "0.033s"},
        {f.formatShutterSpeed(0.04f, false, true), "0.04s"},
        {f.formatShutterSpeed(0.001f, false, true), "0.001s"},
        {f.formatShutterSpeed(0.3f, false, false), "0.3s"},
        {f.formatShutterSpeed(20000), "5h 33min 20s"},              // beyond the reach of the speed search
        {f.formatTimeDuration(3725.4f, false, false), "1h 2' 5\""},
        {f.formatTimeDuration(119.6f, false, false), "2'"},
        {f.formatTimeDuration(0.3f, false, false), ""},
        {f.formatTimeDuration(90061, true, false), "1d 1h 1' 1\""},
        {f.formatTimeDuration(90061, false, true), "25h 1min 1s"},
        {f.formatTimeDuration(86399.6f, true, true), "1d"},
        {f.formatSpotStarsShutterSpeed(11.026583f, true), "11.03s"},
        {f.formatSpotStarsShutterSpeed(11.026583f, false), "11s"},
        {f.formatSpotStarsShutterSpeed(0, true), "0s"},
    });
}

TEST_F(Formatter, SensitivityFiltersRatesAndSizes) {
    expectTexts({
        {f.formatISO(45000), "51200"},
        {f.formatISO(48.000015f), "50"},
        {f.formatFilterWithValue(0, 0), "none"},  // no ND filter
        {f.formatFilterWithValue(3, 0.5f), "3 ½ stops"},
        {f.formatFilterWithValue(0, 0.25f), "¼ stops"},
        {f.formatFilterWithValue(1, 0), "1 stop"},
        {f.formatFilterWithValue(8.5f, 0), "8 2/3 stops"},
        {f.formatFps(25), "25 fps"},
        {f.formatMB(1000), "1,000.00 MB"},
        {f.formatMB(1024), "1,024.00 MB"},
        {f.formatMB(2048), "2.00 GB"},
    });
}

}  // namespace
}  // namespace skyvela::test
