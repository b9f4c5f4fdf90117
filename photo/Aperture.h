#pragma once
// One aperture stop: the marked f-number shown to the user and the exact f-number used in formulas.

namespace skyvela {

class Aperture {
public:
    Aperture() = default;
    Aperture(double fstop, double value) : fstop_(fstop), value_(value) {}

    // The marked f-number (one decimal): what the user reads, and the key for sorting and searching.
    double fstop() const { return fstop_; }
    // The exact f-number.
    double value() const { return value_; }

    bool operator==(const Aperture&) const = default;

private:
    double fstop_ = 0;
    double value_ = 0;
};

}  // namespace skyvela
