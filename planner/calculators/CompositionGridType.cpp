/*
 * Sorts grid types into families by ranges of their raw values and derives the variant number, the
 * next variant and the label text from the same numbers. The numeric order of the enum is
 * therefore part of the logic: renumbering or inserting a value breaks the range tests and the
 * odd/even pairing. Raw values read from the settings go through gridTypeFromRaw first, and a
 * family test then decides whether they fit.
 */
#include "planner/calculators/CompositionGridType.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "ui/CommonText.h"

namespace skyvela {

namespace {


int raw(GridType g) { return static_cast<int>(g); }

}  // namespace

// The range is tested on the long, before the cast, so a huge stored number cannot be narrowed
// into a valid grid.
std::optional<GridType> gridTypeFromRaw(long value) {
    if (value < 0 || value >= kGridTypeCount) return std::nullopt;
    return static_cast<GridType>(value);
}

bool isGoldenSpiral(GridType g) { return raw(g) >= 6 && raw(g) <= 13; }
bool isTriangle(GridType g) { return g == GridType::triangle_1 || g == GridType::triangle_2; }
bool isProportion(GridType g) { return raw(g) >= 14 && raw(g) <= 28; }
// 1:1 (14) is a proportion without a second variant, so this range starts at 15 where isProportion
// starts at 14.
bool hasVariants(GridType g) { return isTriangle(g) || isGoldenSpiral(g) || (raw(g) >= 15 && raw(g) <= 28); }

// Numbers follow from the raw value: golden_spiral_1 gives 6 - 5 = 1 and golden_spiral_8 gives 13
// - 5 = 8. Proportion pairs start at an odd value, so 15 is variant 1 and 16 is variant 2.
GridVariant gridVariant(GridType g) {
    if (isTriangle(g)) return {raw(g) - 2, 2};
    if (isGoldenSpiral(g)) return {raw(g) - 5, 8};
    if (raw(g) >= 15 && raw(g) <= 28) return {raw(g) % 2 == 1 ? 1 : 2, 2};
    return {1, 1};
}

GridProportion gridProportion(GridType g) {
    switch (g) {
    case GridType::proportion_8_5_11: case GridType::proportion_8_5_11_v2: return {8.5, 11};
    case GridType::proportion_4_5: case GridType::proportion_4_5_v2: return {4, 5};
    case GridType::proportion_5_7: case GridType::proportion_5_7_v2: return {5, 7};
    case GridType::proportion_2_3: case GridType::proportion_2_3_v2: return {2, 3};
    // The short side comes first whatever the name says: 4x3 gives {3, 4}.
    case GridType::proportion_4_3: case GridType::proportion_4_3_v2: return {3, 4};
    case GridType::proportion_16_9: case GridType::proportion_16_9_v2: return {9, 16};
    case GridType::proportion_16_10: case GridType::proportion_16_10_v2: return {10, 16};
    default: return {1, 1};
    }
}

std::string localizedName(GridType g) {
    switch (g) {
    case GridType::none: return eph("grid_none");
    case GridType::thirds: return eph("grid_thirds");
    case GridType::diagonal: return eph("grid_diagonal");
    case GridType::golden_ratio: return eph("grid_golden_ratio");
    case GridType::proportion_1_1: return "1x1";
    case GridType::proportion_8_5_11: case GridType::proportion_8_5_11_v2: return "8.5x11";
    case GridType::proportion_4_5: case GridType::proportion_4_5_v2: return "4x5 / 8x10";
    case GridType::proportion_5_7: case GridType::proportion_5_7_v2: return "5x7";
    case GridType::proportion_2_3: case GridType::proportion_2_3_v2: return "2x3 / 4x6";
    case GridType::proportion_4_3: case GridType::proportion_4_3_v2: return "4x3";
    case GridType::proportion_16_9: case GridType::proportion_16_9_v2: return "16x9";
    case GridType::proportion_16_10: case GridType::proportion_16_10_v2: return "16x10";
    default: break;
    }
    // Only the triangles and the spirals get this far; one name serves all variants of a family.
    if (isTriangle(g)) return eph("grid_triangle");
    return eph("grid_golden_spiral");
}

std::string variantDescription(GridType g) {
    if (g == GridType::proportion_1_1) return localizedName(g);
    if (!hasVariants(g)) return "";
    const GridVariant v = gridVariant(g);
    auto text = platform::StringFormatter::format(eph("composition_grid"), {localizedName(g), v.number, v.count});
    // If the format cannot be filled, the label still shows the bare name.
    return text ? *text : localizedName(g);
}

GridType nextVariant(GridType g) {
    if (isGoldenSpiral(g)) return g == GridType::golden_spiral_8 ? GridType::golden_spiral_1 : static_cast<GridType>(raw(g) + 1);
    if (g == GridType::triangle_1) return GridType::triangle_2;
    if (g == GridType::triangle_2) return GridType::triangle_1;
    // Swaps within a pair: 15 goes to 16 and 16 back to 15.
    if (raw(g) >= 15 && raw(g) <= 28) return static_cast<GridType>(raw(g) % 2 == 1 ? raw(g) + 1 : raw(g) - 1);
    return g;
}

GridType rememberedGoldenSpiral() {
    auto g = gridTypeFromRaw(skyvelaUserDefaults().integerForKey(kUserDefaultsGridGoldenSpiral));
    // A stored 0 is a valid raw value (none) but no spiral, so it falls back too, as does a
    // triangle's 3.
    return g && isGoldenSpiral(*g) ? *g : GridType::golden_spiral_1;
}

GridType rememberedTriangle() {
    auto g = gridTypeFromRaw(skyvelaUserDefaults().integerForKey(kUserDefaultsGridTriangle));
    return g && isTriangle(*g) ? *g : GridType::triangle_1;
}

}  // namespace skyvela
