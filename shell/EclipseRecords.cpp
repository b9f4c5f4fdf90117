#include "shell/EclipseRecords.h"

#include "shell/Eclipse.h"
#include "shell/EclipseLunar.h"
#include "shell/EclipseSolar.h"

namespace skyvela {

std::optional<ephemeris::SunEclipseElements> EclipseRecords::sunEclipseElements(const Eclipse& eclipse) {
    auto s = eclipse.isSolarEclipse() ? eclipse.solarEclipse() : nullptr;
    if (!s) return std::nullopt;
    ephemeris::SunEclipseElements e;
    e.mjd = eclipse.mjd();
    e.t0 = s->t0();
    e.dummy1 = s->dummy1();
    e.dummy2 = s->dummy2();
    e.deltaT = s->deltaT();
    e.deltaT2 = s->deltaT2();
    e.n0_x = s->n0_x();
    e.n1_x = s->n1_x();
    e.n2_x = s->n2_x();
    e.n3_x = s->n3_x();
    e.n0_y = s->n0_y();
    e.n1_y = s->n1_y();
    e.n2_y = s->n2_y();
    e.n3_y = s->n3_y();
    e.n0_d = s->n0_d();
    e.n1_d = s->n1_d();
    e.n2_d = s->n2_d();
    e.n0_u = s->n0_u();
    e.n1_u = s->n1_u();
    e.n2_u = s->n2_u();
    e.n0_l1 = s->n0_l1();
    e.n1_l1 = s->n1_l1();
    e.n2_l1 = s->n2_l1();
    e.n0_l2 = s->n0_l2();
    e.n1_l2 = s->n1_l2();
    e.n2_l2 = s->n2_l2();
    e.tanf1 = s->tanf1();
    e.tanf2 = s->tanf2();
    return e;
}

std::optional<ephemeris::MoonEclipseElements> EclipseRecords::moonEclipseElements(const Eclipse& eclipse) {
    auto l = eclipse.isSolarEclipse() ? nullptr : eclipse.lunarEclipse();
    if (!l) return std::nullopt;
    ephemeris::MoonEclipseElements e;
    e.mjd = eclipse.mjd();
    e.i1 = l->i1();
    e.i2 = l->i2();
    e.i3 = l->i3();
    e.i4 = l->i4();
    e.i5 = l->i5();
    e.i6 = l->i6();
    e.i7 = l->i7();
    e.i8 = l->i8();
    e.p1 = l->p1();
    e.u1 = l->u1();
    e.u2 = l->u2();
    e.mid = l->mid();
    e.u3 = l->u3();
    e.u4 = l->u4();
    e.p4 = l->p4();
    e.i16 = l->i16();
    e.i17 = l->i17();
    e.i18 = l->i18();
    e.i19 = l->i19();
    e.i20 = l->i20();
    e.i21 = l->i21();
    return e;
}

bool EclipseRecords::isSafeOverlayFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace skyvela
