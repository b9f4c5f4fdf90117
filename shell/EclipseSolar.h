#pragma once
// The Besselian elements of a solar eclipse (static store). Polynomials are in hours from t0.
#include <cstdint>
#include <optional>
#include <string>

#include "shell/EclipseElements.h"

namespace skyvela {

class EclipseSolar : public EclipseElements {
public:
    static std::string entityName() { return "EclipseSolar"; }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }
    // Texts (table "Ephemeris") of a display type: 1 partial, 2 annular, 3 total, 4 hybrid.
    static std::string eclipseTypeToString(std::int32_t displayType);
    static std::string eclipseLongTypeToString(std::int32_t displayType);

    // eclipseType(): the display type of the eclipse's stored type: 0 → 3, 1 → 4, 2 → 2, any
    // other → 1. eclipseDate(): from t0 and deltaT.

    double t0() const { return n("t0"); }
    double dummy1() const { return n("dummy1"); }
    double dummy2() const { return n("dummy2"); }
    double deltaT() const { return n("deltaT"); }
    double deltaT2() const { return n("deltaT2"); }
    double n0_x() const { return n("n0_x"); }
    double n1_x() const { return n("n1_x"); }
    double n2_x() const { return n("n2_x"); }
    double n3_x() const { return n("n3_x"); }
    double n0_y() const { return n("n0_y"); }
    double n1_y() const { return n("n1_y"); }
    double n2_y() const { return n("n2_y"); }
    double n3_y() const { return n("n3_y"); }
    double n0_d() const { return n("n0_d"); }
    double n1_d() const { return n("n1_d"); }
    double n2_d() const { return n("n2_d"); }
    double n0_u() const { return n("n0_u"); }
    double n1_u() const { return n("n1_u"); }
    double n2_u() const { return n("n2_u"); }
    double n0_l1() const { return n("n0_l1"); }
    double n1_l1() const { return n("n1_l1"); }
    double n2_l1() const { return n("n2_l1"); }
    double n0_l2() const { return n("n0_l2"); }
    double n1_l2() const { return n("n1_l2"); }
    double n2_l2() const { return n("n2_l2"); }
    double tanf1() const { return n("tanf1"); }
    double tanf2() const { return n("tanf2"); }
    std::optional<std::string> duration() const { return valueForKey("duration").optionalString(); }

private:
    std::int32_t displayTypeOfStoredType(std::int64_t storedType) const override;
    std::string typeText(std::int32_t displayType, bool longText) const override {
        return longText ? eclipseLongTypeToString(displayType) : eclipseTypeToString(displayType);
    }
    double referenceHour() const override { return t0(); }
    double referenceDeltaT() const override { return deltaT(); }
};

}  // namespace skyvela
