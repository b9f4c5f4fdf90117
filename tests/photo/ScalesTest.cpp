#include <cmath>
#include <vector>

#include "PhotoTestSupport.h"
#include "photo/ApertureManager.h"
#include "photo/CameraFilter.h"
#include "photo/FocalLength.h"
#include "photo/Iso.h"
#include "photo/ShutterSpeed.h"

namespace skyvela::test {
namespace {

// The marked numbers, as the single-precision numbers they were made from.
std::vector<float> marks(const std::vector<Aperture>& stops) {
    std::vector<float> out;
    for (const auto& a : stops) out.push_back(static_cast<float>(a.fstop()));
    return out;
}

using Scales = PhotoTest;

TEST_F(Scales, GeneratedApertureScalesEqualTheMarkedLists) {
    const std::vector<float> thirds = {0.95, 1,    1.1,  1.2,  1.4,  1.5, 1.6,  1.7,  1.8,  2,    2.2,  2.4,
                                        2.5,  2.8,  3.2,  3.5,  4,    4.5, 5,    5.6,  6.3,  7.1,  8,    9,
                                        10.1, 11.3, 12.7, 14.3, 16,   18,  20.2, 22,   25.4, 28.5, 32,   35.9,
                                        40.3, 45.3, 50.8, 57,   64,   71.8, 80,  90,   101,  114,  128,  180,
                                        200,  256,  360,  400,  512,  720, 800,  1024};
    const std::vector<float> halves = {1,    1.2,  1.4, 1.7,  2,    2.4,   2.8, 3.3, 4,   4.8,  5.6, 6.7,
                                        8,    9.5,  11.3, 13.5, 16,  19,    22,  26.9, 32, 38.1, 45.3, 53.8,
                                        64,   76.1, 90,  107,  128,  215.3, 256, 430, 512, 860,  1024};
    const std::vector<float> full = {1, 1.4, 2, 2.8, 4, 5.6, 8, 11, 16, 22, 32, 45, 64, 90, 128, 256, 512, 1024};
    EXPECT_EQ(marks(ApertureManager::generateStops(0)), thirds);
    EXPECT_EQ(marks(ApertureManager::generateStops(1)), halves);
    EXPECT_EQ(marks(ApertureManager::generateStops(2)), full);

    // Marks are held as single-precision numbers; exact values are 2^(i/6), 2^(i/4), 2^(i/2).
    for (const auto& stop : ApertureManager::generateStops(1)) {
        EXPECT_EQ(stop.fstop(), static_cast<double>(static_cast<float>(stop.fstop())));
        EXPECT_EQ(stop.value(), static_cast<double>(static_cast<float>(stop.value())));
    }
    const auto thirdsStops = ApertureManager::generateStops(0);
    EXPECT_EQ(thirdsStops[0], Aperture(0.95, 0.95));  // an added stop carries its own value
}

TEST_F(Scales, ApertureForStopSnapsWithTiesToTheLargerStop) {
    struct Case {
        int type;
        float fnumber;
        double fstop;
    } cases[] = {
        {0, 5.6f, 5.6},  {2, 27, 32},      {0, 0.5f, 0.95}, {1, 0.5f, 1},     {2, 0.5f, 1},      {0, 2000, 1024},
        {1, 2000, 1024}, {2, 2000, 1024},  {0, 1.7f, 1.7},  {1, 1.7f, 1.7},   {0, 50000, 1024},  {0, -50000, 0.95},
    };
    auto& manager = ApertureManager::sharedInstance();
    for (const auto& c : cases) {
        manager.setCurrentApertureStopType(c.type);
        EXPECT_EQ(static_cast<float>(manager.apertureForStop(c.fnumber).fstop()), static_cast<float>(c.fstop))
            << "type " << c.type << " f/" << c.fnumber;
    }
    manager.setCurrentApertureStopType(0);
    EXPECT_EQ(static_cast<float>(manager.apertureForStop(5.6f).value()), 5.656854f);
}

TEST_F(Scales, StopTypeIsStoredAndAStoredTypeOutsideTheRangeIsClamped) {
    auto& manager = ApertureManager::sharedInstance();
    const int syncs = defaults->synchronizeCount;
    manager.setCurrentApertureStopType(1);
    EXPECT_EQ(defaults->integerForKey(kUserDefaultsCameraStops), 1);
    EXPECT_EQ(defaults->synchronizeCount, syncs + 1);
    EXPECT_EQ(manager.stops().size(), 35u);
    manager.setCurrentApertureStopType(1);  // unchanged: nothing written
    EXPECT_EQ(defaults->synchronizeCount, syncs + 1);

    struct Case {
        long stored;
        int type;
        std::size_t count;
    } cases[] = {{3, 2, 18}, {7, 2, 18}, {-4, 0, 56}, {2, 2, 18}};
    for (const auto& c : cases) {
        defaults->setInteger(c.stored, kUserDefaultsCameraStops);
        ApertureManager fresh;
        EXPECT_EQ(fresh.currentApertureStopType(), c.type) << c.stored;
        EXPECT_EQ(fresh.stops().size(), c.count) << c.stored;
    }
    manager.setCurrentApertureStopType(9);
    EXPECT_EQ(manager.currentApertureStopType(), 2);
    EXPECT_EQ(defaults->integerForKey(kUserDefaultsCameraStops), 2);

    EXPECT_EQ(ApertureManager::apertureStopTypeToString(1), "1/2 stops");
    EXPECT_EQ(ApertureManager::apertureStopTypeToString(5), ApertureManager::apertureStopTypeToString(0));
}

TEST_F(Scales, ShutterSpeedsIsoAndFocalLengths) {
    const auto speeds = ShutterSpeed::standardShutterSpeeds();
    ASSERT_EQ(speeds.size(), 55u);
    EXPECT_EQ(speeds.front().text(), "1/8000");
    EXPECT_EQ(speeds.front().value(), 1.0f / 8000.0f);
    EXPECT_EQ(speeds[35].text(), "1/2.5");
    EXPECT_EQ(speeds[35].value(), 0.4f);
    EXPECT_EQ(speeds[40].value(), 1.3f);
    EXPECT_EQ(speeds.back().value(), 30.0f);
    for (std::size_t i = 1; i < speeds.size(); ++i) EXPECT_LT(speeds[i - 1].value(), speeds[i].value());

    struct SpeedCase {
        float seconds;
        const char* text;
    } speedCases[] = {{45, "30"}, {0.008f, "1/125"}, {0, "1/8000"}, {1.15f, "1.3"}, {10000, "30"}};
    for (const auto& c : speedCases) {
        const auto found = ShutterSpeed::findNearestShutterSpeedOfValue(c.seconds, speeds);
        ASSERT_TRUE(found) << c.seconds;
        EXPECT_EQ(found->text(), c.text) << c.seconds;
    }
    EXPECT_FALSE(ShutterSpeed::findNearestShutterSpeedOfValue(1, {}));
    EXPECT_FALSE(ShutterSpeed::findNearestShutterSpeedOfValue(20000, speeds));  // beyond the search's reach

    const auto isos = Iso::standardISOValues();
    ASSERT_EQ(isos.size(), 41u);
    struct IsoCase {
        float value;
        long iso;
    } isoCases[] = {{45000, 51200}, {2, 3}, {0, 1}, {1e9f, 102400}, {110, 100}, {112.5f, 125}};
    for (const auto& c : isoCases) EXPECT_EQ(Iso::findNearestIsoOfValue(c.value, isos), c.iso) << c.value;
    EXPECT_FALSE(Iso::findNearestIsoOfValue(5, {}));

    const auto lengths = FocalLength::standardFocalLengths();
    ASSERT_EQ(lengths.size(), 55u);
    EXPECT_EQ(lengths.front(), 0.007f);
    EXPECT_EQ(lengths[31], 0.056f);
    EXPECT_EQ(lengths.back(), 1.0f);
}

TEST_F(Scales, FiltersAndFractions) {
    const auto filters = CameraFilter::standardFilters();
    ASSERT_EQ(filters.size(), 28u);
    EXPECT_EQ(filters[0].stopReductionText(), "none");
    EXPECT_FALSE(filters[0].description());
    EXPECT_EQ(filters[1].stopReductionText(), "1 stop");
    EXPECT_EQ(filters[9].stopReductionText(), "8 2/3 stops");
    EXPECT_EQ(filters[9].fStopReduction(), static_cast<float>(26.0 / 3.0));
    EXPECT_EQ(filters.back().stopReductionText(), "25 stops");

    struct FilterCase {
        float stops;
        const char* description;
    } cases[] = {{10, "ND110"}, {8.5f, "ND400"}, {3.2f, "ND8/0.9"}, {9.4f, "ND512/2.7"}};
    for (const auto& c : cases) EXPECT_EQ(CameraFilter::findNearestCameraFilter(c.stops).description(), c.description);
    EXPECT_EQ(CameraFilter::findNearestCameraFilter(40).fStopReduction(), 25);
    EXPECT_FALSE(CameraFilter::findNearestCameraFilter(1, {}));

    const auto fractions = CameraFilter::standardFractionFilters();
    EXPECT_EQ(CameraFilter::indexForFractionFilterValue(0.3f, fractions), 2);
    EXPECT_EQ(CameraFilter::indexForFractionFilterValue(0.125f, fractions), 1);  // a tie goes to the later step
    EXPECT_EQ(CameraFilter::indexForFractionFilterValue(5, fractions), 5);
    EXPECT_EQ(CameraFilter::indexForFractionFilterValue(0.1f, {}), -1);

    struct TextCase {
        float fraction;
        const char* text;
    } texts[] = {{0, "0"},           {0.25f, "¼"},    {1.0f / 3.0f, "⅓"}, {0.5f, "½"},        {2.0f / 3.0f, "⅔"},
                 {0.75f, "¾"},      {0.2f, "0.2"},   {0.125f, "0.13"},   {1234.5f, "1234.5"}};
    for (const auto& c : texts) EXPECT_EQ(CameraFilter::textForFractionalStops(c.fraction), c.text) << c.fraction;

    struct WithFraction {
        int filter;
        float fraction;
        const char* text;
    } withFraction[] = {{9, 1.0f / 3.0f, "9 stops"}, {3, 0.5f, "3 ½ stops"}, {0, 0.25f, "¼ stops"},
                        {1, 0, "1 stops"},
                        // 8 2/3 + 1/2 leaves a rest that is no named fraction: two decimals.
                        {9, 0.5f, "9 0.17 stops"}};
    for (const auto& c : withFraction)
        EXPECT_EQ(filters[static_cast<std::size_t>(c.filter)].stopReductionTextWithFraction(c.fraction), c.text);
}

}  // namespace
}  // namespace skyvela::test
