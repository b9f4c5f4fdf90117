#pragma once
// One unit of length: its name, its short symbol, its size in the base unit of its system (the
// metre for metric units, the foot for imperial ones) and whether it is shown with decimals.
#include <string>

namespace skyvela {

class DistanceUnit {
public:
    // An empty abbreviation means the name.
    DistanceUnit(std::string name, std::string abbrName, float factor, bool allowsDecimals)
        : name_(std::move(name)), abbrName_(abbrName.empty() ? name_ : std::move(abbrName)), factor_(factor),
          allowsDecimals_(allowsDecimals) {}

    const std::string& name() const { return name_; }
    const std::string& abbrName() const { return abbrName_; }
    float factor() const { return factor_; }
    bool allowsDecimals() const { return allowsDecimals_; }

    bool operator==(const DistanceUnit&) const = default;

private:
    std::string name_;
    std::string abbrName_;
    float factor_;
    bool allowsDecimals_;
};

}  // namespace skyvela
