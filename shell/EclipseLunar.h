#pragma once
// The elements of a lunar eclipse (static store): i1 the reference hour t0, i2 delta T in
// seconds, i3/i4 the penumbral and umbral magnitudes, i5 the type (1 total, 2 partial,
// 3 penumbral), i6 Greenwich sidereal time at t0 (h), i7 the moon's horizontal parallax (deg),
// i8 the altitude limit term (deg), p1 u1 u2 mid u3 u4 p4 the contacts in hours from t0, and
// i16-i18 / i19-i21 the moon's right ascension / declination polynomials (deg) in those hours.
#include <cstdint>
#include <string>

#include "shell/EclipseElements.h"

namespace skyvela {

class EclipseLunar : public EclipseElements {
public:
    static std::string entityName() { return "EclipseLunar"; }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }
    // Texts (table "Ephemeris") of a display type: 1 penumbral, 2 partial, 3 total.
    static std::string eclipseTypeToString(std::int32_t displayType);
    static std::string eclipseLongTypeToString(std::int32_t displayType);

    // eclipseType(): the display type of the eclipse's stored type: 0 → 3, 1 → 2, any other
    // → 1. eclipseDate(): from i1 and i2.

    double i1() const { return n("i1"); }
    double i2() const { return n("i2"); }
    double i3() const { return n("i3"); }
    double i4() const { return n("i4"); }
    double i5() const { return n("i5"); }
    double i6() const { return n("i6"); }
    double i7() const { return n("i7"); }
    double i8() const { return n("i8"); }
    double p1() const { return n("p1"); }
    double u1() const { return n("u1"); }
    double u2() const { return n("u2"); }
    double mid() const { return n("mid"); }
    double u3() const { return n("u3"); }
    double u4() const { return n("u4"); }
    double p4() const { return n("p4"); }
    double i16() const { return n("i16"); }
    double i17() const { return n("i17"); }
    double i18() const { return n("i18"); }
    double i19() const { return n("i19"); }
    double i20() const { return n("i20"); }
    double i21() const { return n("i21"); }

private:
    std::int32_t displayTypeOfStoredType(std::int64_t storedType) const override;
    std::string typeText(std::int32_t displayType, bool longText) const override {
        return longText ? eclipseLongTypeToString(displayType) : eclipseTypeToString(displayType);
    }
    double referenceHour() const override { return i1(); }
    double referenceDeltaT() const override { return i2(); }
};

}  // namespace skyvela
