#pragma once
// The composition grids that the drone footprint can lay over its hole: rule of thirds,
// diagonals, two triangle variants, the golden ratio, eight orientations of the golden spiral and
// frames of print and screen proportions (two variants each, but 1:1). The raw value is the stored
// form ("drone_grid", a plan's "grid"); 29 or more names no grid.
#include <optional>
#include <string>

namespace skyvela {

enum class GridType : int {
    none = 0,
    thirds = 1,
    diagonal = 2,
    triangle_1 = 3,
    triangle_2 = 4,
    golden_ratio = 5,
    golden_spiral_1 = 6,
    golden_spiral_2 = 7,
    golden_spiral_3 = 8,
    golden_spiral_4 = 9,
    golden_spiral_5 = 10,
    golden_spiral_6 = 11,
    golden_spiral_7 = 12,
    golden_spiral_8 = 13,
    proportion_1_1 = 14,
    proportion_8_5_11 = 15,
    proportion_8_5_11_v2 = 16,
    proportion_4_5 = 17,
    proportion_4_5_v2 = 18,
    proportion_5_7 = 19,
    proportion_5_7_v2 = 20,
    proportion_2_3 = 21,
    proportion_2_3_v2 = 22,
    proportion_4_3 = 23,
    proportion_4_3_v2 = 24,
    proportion_16_9 = 25,
    proportion_16_9_v2 = 26,
    proportion_16_10 = 27,
    proportion_16_10_v2 = 28,
};

inline constexpr int kGridTypeCount = 29;

// Settings keys of the variants last chosen with the footprint's grid label.
inline constexpr const char* kUserDefaultsGridGoldenSpiral = "grid_golden_spiral";  // integer
inline constexpr const char* kUserDefaultsGridTriangle = "grid_triangle";           // integer

// The grid of a raw value; nothing outside 0 to 28.
std::optional<GridType> gridTypeFromRaw(long raw);
inline int rawValue(GridType g) { return static_cast<int>(g); }

// The picker's and the bar's name (proportions carry fixed, unlocalized names).
std::string localizedName(GridType g);
// The grid label's text: "name variant/count" for a grid with variants, the name of 1:1, else "".
std::string variantDescription(GridType g);
// The next variant of the same family (spirals cycle through eight, triangles and proportions swap);
// grids without variants stay.
GridType nextVariant(GridType g);

bool isGoldenSpiral(GridType g);
bool isTriangle(GridType g);
bool isProportion(GridType g);
bool hasVariants(GridType g);

// Variant number (1-based) and number of variants; {1, 1} for grids without variants.
struct GridVariant { int number; int count; };
GridVariant gridVariant(GridType g);

// Short and long side of a proportion grid (1 and 1 for the other grids).
struct GridProportion { double shortSide; double longSide; };
GridProportion gridProportion(GridType g);

// The remembered variants, read with their fall-backs (the first spiral, the first triangle).
GridType rememberedGoldenSpiral();
GridType rememberedTriangle();

}  // namespace skyvela
