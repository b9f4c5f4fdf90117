#include "meteors/MeteorShowers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/astro/DateEphemeris.h"
#include "core/astro/SVDateTime.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"

namespace skyvela {
namespace {

struct Term {
    double a, b, c;
};

constexpr Term kS0[] = {
    {334166, 4.66927, 6283.07585}, {3489, 4.6261, 12566.1517}, {350, 2.755, 5753.385}, {342, 2.829, 3.523},
    {314, 3.628, 77713.771},       {268, 4.418, 7860.419},     {234, 6.135, 3930.21},  {132, 0.742, 11506.77},
    {127, 2.037, 529.691},         {120, 1.11, 1577.344},      {99, 5.233, 5884.927},  {90, 2.045, 26.298},
    {86, 3.508, 398.149},          {78, 1.179, 5223.694},      {75, 2.533, 5507.553},  {51, 4.58, 18859.23},
    {49, 4.21, 775.52},            {36, 2.92, 0.07},           {32, 5.85, 11790.63},   {28, 1.9, 796.3},
    {27, 0.31, 10977.08},          {24, 0.34, 5486.78},        {21, 4.81, 2544.31},    {21, 1.87, 5573.14},
    {20, 2.46, 6069.78},           {16, 0.83, 213.3},          {13, 3.41, 2942.46},    {13, 1.08, 20.78},
};
constexpr Term kS1[] = {{20606, 2.67823, 6283.07585}, {430, 2.635, 12566.152}, {43, 1.59, 3.52}};
constexpr Term kS2[] = {{872, 1.073, 6283.07585}, {29, 0.44, 12566.15}};

template <std::size_t N>
double series(const Term (&terms)[N], double t) {
    double s = 0.0;
    for (const Term& term : terms) s += term.a * std::cos(term.b + term.c * t);
    return s;
}

// Typed members of one record; false (with the key) on the first missing or mistyped one.
class RecordReader {
public:
    explicit RecordReader(const platform::Json& record) : record_(record) {}
    bool integer(const char* key, std::int64_t& out) {
        const auto v = record_.get(key);
        const auto i = v ? v->integer() : std::nullopt;
        if (!i) return fail(key);
        out = *i;
        return true;
    }
    bool number(const char* key, double& out) {
        const auto v = record_.get(key);
        const auto d = v ? v->number() : std::nullopt;
        if (!d) return fail(key);
        out = *d;
        return true;
    }
    bool text(const char* key, std::string& out) {
        const auto v = record_.get(key);
        const auto s = v ? v->string() : std::nullopt;
        if (!s) return fail(key);
        out = *s;
        return true;
    }
    const std::string& failedKey() const { return failedKey_; }

private:
    bool fail(const char* key) {
        failedKey_ = key;
        return false;
    }
    const platform::Json& record_;
    std::string failedKey_;
};

platform::Date showersDateOfMjd(double mjd) {
    SVDateTime dt;
    dt.fromJulianDay(mjd + 2400000.5);
    return dt.toDate(false).value_or(platform::Date());
}

}  // namespace

std::shared_ptr<MeteorShowers> MeteorShowers::create(const platform::Location& location) {
    auto catalog = std::make_shared<MeteorShowers>(location);
    catalog->readCatalog(platform::Bundle::mainBundle().pathForResource("meteors", "json"));
    return catalog;
}

std::shared_ptr<MeteorShowers> MeteorShowers::createWithCatalogPath(const platform::Location& location,
                                                                    const std::string& path) {
    auto catalog = std::make_shared<MeteorShowers>(location);
    catalog->readCatalog(path);
    return catalog;
}

std::optional<std::vector<MeteorShowerJsonItem>> MeteorShowers::decodeCatalog(const std::string& text,
                                                                               std::string* error) {
    const auto setError = [&](const std::string& message) {
        if (error) *error = message;
    };
    platform::Error parseError;
    const auto json = platform::Json::parse(text, &parseError);
    if (!json || !json->isArray()) {
        setError(json ? "not a list of records" : "malformed JSON: " + parseError.localizedDescription);
        return std::nullopt;
    }
    std::vector<MeteorShowerJsonItem> items;
    std::size_t index = 0;
    for (const platform::Json& record : json->elements()) {
        MeteorShowerJsonItem item;
        RecordReader r(record);
        const bool ok = r.integer("id", item.id) && r.text("name", item.name) && r.text("iau", item.iau) &&
                        r.text("imo", item.imo) && r.text("constellation", item.constellation) &&
                        r.integer("month", item.month) && r.text("starts", item.starts) &&
                        r.text("ends", item.ends) && r.number("sl", item.sl) &&
                        r.integer("showerClass", item.showerClass) && r.number("w", item.w) &&
                        r.number("zhr", item.zhr) && r.number("ra", item.ra) && r.number("dec", item.dec) &&
                        r.number("raDrift", item.raDrift) && r.number("decDrift", item.decDrift) &&
                        r.number("speed", item.speed) && r.number("r", item.r) && r.text("parent", item.parent);
        if (!ok) {
            setError("record " + std::to_string(index) + ": key \"" + r.failedKey() + "\" missing or of another type");
            return std::nullopt;
        }
        for (const char* key : {"starts", "ends"}) {
            const std::string& value = std::string(key) == "starts" ? item.starts : item.ends;
            if (!MeteorShower::dayAndMonthFromString(value)) {
                setError("record " + std::to_string(index) + ": key \"" + key + "\" is not day/month");
                return std::nullopt;
            }
        }
        items.push_back(std::move(item));
        ++index;
    }
    return items;
}

void MeteorShowers::readCatalog(const std::optional<std::string>& path) {
    showers.clear();
    majorShowers.clear();
    minorShowers.clear();
    variableShowers.clear();
    weakShowers.clear();
    activeShowers.clear();
    upcomingShowers.clear();
    if (!path) {
        std::fprintf(stderr, "meteors: the shower catalogue is missing\n");
        return;
    }
    std::ifstream in(*path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "meteors: cannot read %s\n", path->c_str());
        return;
    }
    std::string error;
    const auto items = decodeCatalog(buffer.str(), &error);
    if (!items) {
        std::fprintf(stderr, "meteors: %s not used: %s\n", path->c_str(), error.c_str());
        return;
    }
    for (const MeteorShowerJsonItem& item : *items) {
        auto shower = MeteorShower::create(location_, item);
        if (!shower) continue;  // cannot happen: decodeCatalog checked the dates
        showers.push_back(shower);
        showersOfClass(shower->showerClass).push_back(shower);
    }
}

void MeteorShowers::setLocation(const platform::Location& location) {
    location_ = location;
    for (const auto& s : showers) s->setLocation(location);
}

std::vector<MeteorShowerPtr>& MeteorShowers::showersOfClass(std::int64_t showerClass) {
    switch (showerClass) {
        case 1: return majorShowers;
        case 2: return minorShowers;
        case 3: return variableShowers;
        default: return weakShowers;
    }
}

void MeteorShowers::calculateMeteorShowersActivitiesWithYear(std::int64_t year) {
    for (const auto& s : showers) s->calculateActivityPeriodsForYear(year);
}

void MeteorShowers::refreshActiveMeteorShowersForMjd(double mjd) {
    const platform::Date d = showersDateOfMjd(mjd);
    activeShowers.clear();
    upcomingShowers.clear();
    for (const auto& s : showers) {
        if (s->isActiveAtDate(d)) {
            activeShowers.push_back(s);
            continue;
        }
        for (const auto& p : s->activityPeriods) {
            if (p->isUpcomingAtDate(d)) {
                upcomingShowers.push_back(s);
                break;
            }
        }
    }
}

void MeteorShowers::sortActiveAndUpcomingShowersForMjd(double mjd) {
    const platform::Date d = showersDateOfMjd(mjd);
    const auto before = [&](const MeteorShowerPtr& lhs, const MeteorShowerPtr& rhs) {
        const bool la = lhs->isActiveAtDate(d), ra = rhs->isActiveAtDate(d);
        if (la != ra) return la;
        const auto lp = lhs->currentOrNextActivityPeriodFromDate(d);
        const auto rp = rhs->currentOrNextActivityPeriodFromDate(d);
        if (!lp || !rp) return lp && !rp;
        if (lp->realPeakDate && rp->realPeakDate) {
            return std::fabs(lp->realPeakDate->timeIntervalSinceDate(d)) <
                   std::fabs(rp->realPeakDate->timeIntervalSinceDate(d));
        }
        return std::fabs(lp->peakMjd - mjd) < std::fabs(rp->peakMjd - mjd);
    };
    std::stable_sort(activeShowers.begin(), activeShowers.end(), before);
    std::stable_sort(upcomingShowers.begin(), upcomingShowers.end(), before);
}

void MeteorShowers::sortShowersForMjd(double mjd) {
    const platform::Date d = showersDateOfMjd(mjd);
    const auto key = [](const MeteorShowerActivityPeriod& p) { return p.realPeakMjd == -4.0 ? p.peakMjd : p.realPeakMjd; };
    const auto before = [&](const MeteorShowerPtr& lhs, const MeteorShowerPtr& rhs) {
        const auto lp = lhs->currentOrNextPeakActivityPeriodFromDate(d);
        const auto rp = rhs->currentOrNextPeakActivityPeriodFromDate(d);
        if (!lp || !rp) return false;
        return key(*lp) < key(*rp);
    };
    for (auto* list : {&majorShowers, &minorShowers, &variableShowers, &weakShowers}) {
        std::stable_sort(list->begin(), list->end(), before);
    }
}

void MeteorShowers::clearPeaksInfo() {
    for (const auto& s : showers) {
        for (const auto& p : s->activityPeriods) p->clearRealPeak();
    }
}

double MeteorShowers::calculateSolarLongitudeForMjd(double mjd) {
    const double t = (mjd - 51544.5) / 365250.0;
    const double l = 4.8950627 + 6283.07585 * t - 9.9e-6 * t * t;
    const double s3 = 29.0 * std::cos(5.84 + 6283.07585 * t);
    double lambda = (l + 1e-7 * (series(kS0, t) + series(kS1, t) * t + series(kS2, t) * t * t + s3 * t * t * t)) *
                    360.0 / (2.0 * M_PI);
    while (lambda < 0.0) lambda += 360.0;
    while (lambda > 360.0) lambda -= 360.0;
    return lambda;
}

double MeteorShowers::calculateLimitingMagnitudeWithYear(std::int64_t Y, std::int64_t M,
                                                         const platform::Location& location, double sunAzimuth,
                                                         double sunElevation, double moonAzimuth, double moonElevation,
                                                         double I, double RH, double T) {
    if (sunElevation < -M_PI / 10.0 && moonElevation < 0.0) return 6.4;

    constexpr double MO = -11.05, CM = 0.0, MS = -26.74, BO = 1e-13, OZ = 0.031, WT = 0.031;
    constexpr double kCos90 = 6.123233995736766e-17;
    const double ZM = std::acos(std::sin(moonElevation) + std::cos(moonElevation) * std::cos(moonAzimuth) * kCos90);
    const double ZS = std::acos(std::sin(sunElevation) + std::cos(sunElevation) * std::cos(sunAzimuth) * kCos90);

    double LT = location.coordinate.latitude * M_PI / 180.0;
    if (LT == 0.0) LT = 1e-12;
    const double SL = LT / std::fabs(LT);
    const double HT = (location.verticalAccuracy > 0.0 && location.altitude > 0.0) ? location.altitude : 0.0;
    const double RA = static_cast<double>(M - 3) * 30.0 * M_PI / 180.0;
    const double AM = (1.0 - I) * 180.0;
    const double HS = sunElevation * 180.0 / M_PI;

    const double KR = 0.1066 * std::exp(-HT / 8200.0);
    const double HA = 1.0 - 0.32 / std::log(RH / 100.0);
    const double KA = 0.1 * std::exp(-HT / 1500.0) * std::pow(HA, 4.0 / 3.0) * (1.0 + SL * std::sin(RA));
    const double KO = OZ * (3.0 + 0.4 * (LT * std::cos(RA) - std::cos(3.0 * LT))) / 3.0;
    const double KW = WT * 0.94 * (RH / 100.0) * std::exp(T / 15.0) * std::exp(-HT / 8200.0);
    const double K = KR + KA + KO + KW;
    const double DM = KR * 0.9999992124581687 + KA * 0.9999999999997184 + KO + KW * 0.9999992124581687;

    const auto airMass = [](double z) {
        if (z > M_PI / 2.0) return 40.0;
        const double c = std::cos(z);
        return 1.0 / (c + 0.025 * std::exp(-11.0 * c));
    };
    const double XM = airMass(ZM);
    const double XS = airMass(ZS);
    const double X = 0.9999995824576546;

    const double N = std::pow(10.0, -0.4 * K * X);
    const double BN = BO * (1.0 + 0.3 * std::cos(6.283 * static_cast<double>(Y - 1992) / 11.0)) * N;
    const double MM = -12.73 + 0.026 * std::fabs(AM) + 4e-9 * std::pow(AM, 4.0);
    constexpr double F = 473876.98507629026;
    const double C3 = std::pow(10.0, -0.4 * K * XM);
    const double BM = std::pow(10.0, -0.4 * (MM + CM - MO + 43.27)) * (1.0 - N) * (C3 * F + 440000.0 * (1.0 - C3));
    const double BT = std::pow(10.0, -0.4 * (MS - MO + 32.5 - HS)) * (100.0 / 180.0) * (1.0 - N);
    const double C4 = std::pow(10.0, -0.4 * K * XS);
    const double BD = std::pow(10.0, -0.4 * (MS - MO + 43.27)) * (1.0 - N) * (C4 * F + 440000.0 * (1.0 - C4));
    double B = BN + std::min(BD, BT);
    if (ZM < M_PI / 2.0) B += BM;
    B *= 1e12;

    const double BL = B / 0.00111;
    double C1 = 0.0, C2 = 0.0;
    if (BL < 1500.0) {
        C1 = std::pow(10.0, -9.8);
        C2 = std::pow(10.0, -1.9);
    } else {
        C1 = std::pow(10.0, -8.350001);
        C2 = std::pow(10.0, -5.9);
    }
    const double sq = 1.0 + std::sqrt(C2 * BL);
    const double TH = C1 * sq * sq;
    return std::min(-2.5 * std::log10(TH) - 16.57 - DM, 6.4);
}

}  // namespace skyvela
