#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace skyvela {

// The fields of one CSV record of the shipped tables; quoted fields may hold commas and doubled
// quotes, and a carriage return outside quotes is dropped.
std::vector<std::string> splitCsvLine(std::string_view line);

}  // namespace skyvela
