// The day of the sun and moon view: the paths from 00:00 to 24:00, hour discs, time labels and
// their atlas, the body pictures at the date on show and the moon's phase shadow.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "ar/BodyInfoARViewController.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "core/geo/Formatters.h"
#include "platform/foundation/Locale.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Screen.h"
#include "ui/LocaleMisc.h"
#include "ui/MoonShadow.h"

namespace skyvela {

namespace {

constexpr float kRad = static_cast<float>(M_PI / 180.0);
constexpr double kStep = 0.010416666666666666;
constexpr double kTenMinutes = 0.0069444444961845875;
const std::array<float, 4> kMoonColor{143 / 255.0f, 149 / 255.0f, 171 / 255.0f, 1};
const std::array<float, 4> kRiseSetColor{250 / 255.0f, 79 / 255.0f, 16 / 255.0f, 1};

platform::VertexWithColor skyVertex(double azimuth, double elevation, const std::array<float, 4>& color) {
    platform::VertexWithColor v;
    const float az = static_cast<float>(azimuth) * kRad, el = static_cast<float>(elevation) * kRad;
    v.position[0] = 100 * std::cos(el) * std::cos(az);
    v.position[1] = 100 * std::sin(el);
    v.position[2] = 100 * std::cos(el) * std::sin(az);
    for (int k = 0; k < 4; ++k) v.color[k] = color[k];
    return v;
}

platform::Color toColor(const std::array<float, 4>& c) { return platform::Color(c[0], c[1], c[2], c[3]); }

}  // namespace

std::array<float, 4> BodyInfoARViewController::colorByElevation(float e) {
    if (e >= 6) return {250 / 255.0f, 219 / 255.0f, 61 / 255.0f, 1};
    if (e < -12) return {30 / 255.0f, 52 / 255.0f, 152 / 255.0f, 1};
    if (e < -6) return {106 / 255.0f, 90 / 255.0f, 205 / 255.0f, 1};
    return {250 / 255.0f, 79 / 255.0f, 16 / 255.0f, 1};
}

std::vector<BodyInfoARViewController::PathSample> BodyInfoARViewController::samplePath(int type, double mjd0, double rise,
                                                                                      double set, int* labelled) {
    std::vector<PathSample> samples;
    int n = 0;
    bool riseTaken = false, setTaken = false;
    double t = mjd0;
    for (int i = 0; i <= 96; ++i, t += kStep) {
        PathSample s;
        if (t == rise) {
            s = {rise, Rise, true};
            riseTaken = true;
            ++n;
        } else if (t == set) {
            s = {set, Set, true};
            setTaken = true;
            ++n;
        } else {
            s.mjd = t;
            // The sun's path closes on itself: its midnight is labelled once, as the one that
            // follows 11 PM, the next day's.
            bool hour = i % 4 == 0 && !(type == 0 && i == 0);
            if (rise > 0 && !(std::fabs(t - rise) > kTenMinutes)) hour = false;
            if (set > 0 && !(std::fabs(t - set) > kTenMinutes)) hour = false;
            s.kind = hour ? LabelledHour : Plain;
            s.labelled = hour;
            if (hour) ++n;
        }
        samples.push_back(s);
    }
    if (rise > 0 && !riseTaken) {
        samples.push_back({rise, Rise, true});
        ++n;
    }
    if (set > 0 && !setTaken) {
        samples.push_back({set, Set, true});
        ++n;
    }
    std::stable_sort(samples.begin(), samples.end(), [](const PathSample& a, const PathSample& b) { return a.mjd < b.mjd; });
    if (labelled) *labelled = n;
    return samples;
}

void BodyInfoARViewController::createBodyInfoModel() {
    ++dayModelBuilds_;
    sunInfo_.clear();
    sunHourPoints_.clear();
    moonInfo_.clear();
    moonHourPoints_.clear();
    sunLabels_.clear();
    moonLabels_.clear();
    sunLabelsImage_.reset();
    moonLabelsImage_.reset();
    dayModelDate_ = dateOnShow();
    if (!location()) return;
    const ephemeris::EkPosition observer(location()->coordinate.latitude, location()->coordinate.longitude, 0, 0);
    ephemeris::EkSun sun(observer);
    ephemeris::EkMoon moon(observer);
    const platform::Date d = *dayModelDate_;
    const platform::Date d0 = DateEphemeris::dateWithStartDateTime(d);
    const ephemeris::EkDateTime t0 = DateEphemeris::ekDateTimeForDate(d0);
    const double mjd0 = t0.ModifiedJulianDay();
    const double deltaT = t0.DeltaT();
    const double mjd = DateEphemeris::modifiedJulianDay(d);
    for (int type = 0; type < 2; ++type) {
        ephemeris::EkPlanet& body = type == 0 ? static_cast<ephemeris::EkPlanet&>(sun) : moon;
        double rise = -2, set = -2;
        body.FindEvents(ephemeris::kRiseSet, mjd0, deltaT, &rise, &set);
        createPathForBody(type, mjd0, deltaT, rise, set);
        body.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
        BodyPosition& p = type == 0 ? sunPosition_ : moonPosition_;
        p.azimuth = body.horizontal_.azimuth_;
        p.elevation = body.horizontal_.elevation_;
    }
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    moon.CalculatePhase(&moon.ecliptic_, &moon.equatorial_, &sun.ecliptic_, &sun.equatorial_, moon.hour_angle_, &moonPhase_);
    sunElevation_ = sun.horizontal_.elevation_;
    const double zenith = (moonPhase_.waxing_ ? -M_PI / 2 : M_PI / 2) - moonPhase_.zenith_angle_;
    moonShadowedImage_ = MoonShadow::moonShadowImageOfSize(
        moonImageSize_, static_cast<float>(zenith), moonPhase_.moon_phase_type_, static_cast<float>(sunElevation_),
        static_cast<float>(moonPhase_.phase_), static_cast<float>(moonImageSize_.width * 0.5 - 22), false);
    reloadMoonShadowTexture_ = true;
    recalculateBodyCoordinates();
}

void BodyInfoARViewController::createPathForBody(int type, double mjd0, double deltaT, double rise, double set) {
    const ephemeris::EkPosition observer(location()->coordinate.latitude, location()->coordinate.longitude, 0, 0);
    std::unique_ptr<ephemeris::EkPlanet> body;
    if (type == 0) body = std::make_unique<ephemeris::EkSun>(observer);
    else body = std::make_unique<ephemeris::EkMoon>(observer);
    int labelled = 0;
    std::vector<PathSample> samples = samplePath(type, mjd0, rise, set, &labelled);
    ColorVertices path;
    ColorVertices& discs = type == 0 ? sunHourPoints_ : moonHourPoints_;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        PathSample& s = samples[i];
        body->CalculateEclipticEquatorialAndHorizontalPositions(s.mjd, deltaT, true);
        s.azimuth = body->horizontal_.azimuth_;
        s.elevation = body->horizontal_.elevation_;
        s.distance = body->horizontal_.distance_;
        std::array<float, 4> color = kMoonColor;
        if (type == 0) color = s.kind == Rise || s.kind == Set ? kRiseSetColor : colorByElevation(static_cast<float>(s.elevation));
        path.push_back(skyVertex(s.azimuth, s.elevation, color));
        if (s.labelled) {
            for (const Float4& c : circumference_) {
                const Float4 p = turnOnto(c, static_cast<float>(s.azimuth), static_cast<float>(s.elevation));
                platform::VertexWithColor v;
                v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
                for (int k = 0; k < 4; ++k) v.color[k] = color[k];
                discs.push_back(v);
            }
        }
    }
    strokeLineSegments(path, 0.55f * correctionFactor, type == 0 ? sunInfo_ : moonInfo_, false);
    auto image = createPathHours(samples, type == 0 ? sunLabels_ : moonLabels_, labelled, type == 0, kMoonColor, true,
                                 type == 0 ? sunLabelStrip_ : moonLabelStrip_,
                                 type == 0 ? ARLabelLayout::SunHour : ARLabelLayout::MoonHour, ARLabelLayout::DayDate);
    if (type == 0) {
        sunLabelsImage_ = image;
        sunSamples_ = std::move(samples);
    } else {
        moonLabelsImage_ = image;
        moonSamples_ = std::move(samples);
    }
}

std::size_t BodyInfoARViewController::datedSample(const std::vector<PathSample>& samples) {
    if (samples.empty() || samples.front().labelled) return 0;
    return samples.size() - 1;
}

std::shared_ptr<platform::Image> BodyInfoARViewController::createPathHours(const std::vector<PathSample>& samples,
                                                                          TextureVertices& labels, int numLabels,
                                                                          bool byElevation,
                                                                          const std::array<float, 4>& fixed, bool shadow,
                                                                          ARLabelStrip& strip, ARLabelLayout::Rank hourRank,
                                                                          ARLabelLayout::Rank dateRank) {
    const platform::Font font = platform::Font::boldSystemFont(12);
    const auto& formatters = Formatters::sharedInstance();
    const bool h24 = LocaleMisc::timeIs24HourFormat(platform::Locale::currentLocale());
    // The widest time of the day in this locale, from a date with only hour and minute set.
    const platform::Date widest = DateEphemeris::dateWithStartDateTime(dateOnShow()).dateByAddingTimeInterval(h24 ? 23 * 3600.0 : 12 * 3600.0);
    const platform::Size cell = platform::measureText(formatters.shortTimeFormatter().stringFromDate(widest), font);
    const double cw = std::ceil(cell.width), ch = std::ceil(cell.height);
    labelCell_ = {cw, ch};
    const float cf = correctionFactor;
    const float w = 2 * 100 * std::sin(static_cast<float>(cw / 10) * kRad) * cf;
    const float h = 2 * 100 * std::sin(static_cast<float>(ch / 10) * kRad) * cf;
    label_[0] = {100, -h / 2, 0, 1};
    label_[1] = {100, -h / 2, w, 1};
    label_[2] = {100, h / 2, 0, 1};
    label_[3] = {100, h / 2, w, 1};
    const int rows = (numLabels + 3) / 4 + 1;
    const platform::Size atlas{4 * cw, rows * ch};
    auto ctx = platform::BitmapContext::create(atlas, platform::Screen::main().scale());
    if (shadow) ctx->setShadow({0.5, 0.5}, 0, platform::Color::whiteColor());
    const bool north = !location() || location()->coordinate.latitude >= 0;
    std::vector<ARLabelStrip::Quad> quads;
    int k = 0;
    for (std::size_t r = 0; r < samples.size(); ++r) {
        const PathSample& s = samples[r];
        if (!s.labelled) continue;
        double eA, eB;
        if (r + 1 < samples.size()) {
            eA = s.elevation;
            eB = samples[r + 1].elevation;
        } else {
            eA = r > 0 ? samples[r - 1].elevation : s.elevation;
            eB = s.elevation;
        }
        const bool above = north ? eA >= eB : eA < eB;
        const std::string text = formatters.shortTimeFormatter().stringFromDate(DateEphemeris::dateFromModifiedJulianDay(s.mjd, true));
        const platform::Size ts = platform::measureText(text, font);
        const platform::Color color = toColor(byElevation ? colorByElevation(static_cast<float>(eA)) : fixed);
        if (r == datedSample(samples)) {
            const std::string date =
                formatters.shortDateFormatter().stringFromDate(DateEphemeris::dateFromModifiedJulianDay(s.mjd, true));
            const platform::Size ds = platform::measureText(date, font);
            platform::drawText(*ctx, date, {0, above ? 0.0 : ch - ds.height}, font, color);
            const std::size_t first = addLabelRectangle(static_cast<float>(s.azimuth), static_cast<float>(s.elevation),
                                                        above, {0, 0}, atlas, {cw, ch}, labels);
            quads.push_back({first, date, ds.width / (2 * cw), dateRank});
        }
        const int col = k % 4, row = k / 4 + 1;
        const double size = platform::fittingFontSize(text, font, {ts.width, ts.height}, 9.0 / 12.0);
        platform::drawText(*ctx, text, {col * cw, row * ch, ts.width, ts.height}, font.withSize(size), color);
        const std::size_t first = addLabelRectangle(static_cast<float>(s.azimuth), static_cast<float>(s.elevation), above,
                                                    {col * cw, row * ch}, atlas, {cw, ch}, labels);
        const bool event = s.kind == Rise || s.kind == Set;
        quads.push_back({first, text, ts.width / cw, event && hourRank != ARLabelLayout::RadiantHour ? ARLabelLayout::RiseOrSet : hourRank});
        ++k;
    }
    strip.setQuads(std::move(quads));
    return ctx->makeImage();
}

std::size_t BodyInfoARViewController::addLabelRectangle(float azimuth, float elevation, bool above, platform::Point offset,
                                                        platform::Size atlas, platform::Size cell, TextureVertices& out) const {
    const bool date = offset.x == 0 && offset.y == 0;
    const float w = label_[1].z - label_[0].z, h = label_[2].y - label_[0].y;
    float sy = date ? 0.5f * h + h + 0.1f * h : 0.5f * h + 0.1f * h;
    if (!above) sy = -sy;
    const float sz = 0.2f * w;
    const double span = date ? 2 * cell.width : cell.width;
    const float u0 = static_cast<float>(offset.x / atlas.width), u1 = static_cast<float>((offset.x + span) / atlas.width);
    const float vB = static_cast<float>((atlas.height - offset.y - cell.height) / atlas.height);
    const float vT = static_cast<float>((atlas.height - offset.y) / atlas.height);
    const float uv[4][2] = {{u0, vB}, {u1, vB}, {u0, vT}, {u1, vT}};
    std::array<platform::VertexWithTexture, 4> quad;
    for (int i = 0; i < 4; ++i) {
        Float4 c = label_[i];
        if (date) c.z *= 2;
        const Float4 p = turnOnto({c.x, c.y + sy, c.z + sz, 1}, azimuth, elevation);
        quad[i].position[0] = p.x, quad[i].position[1] = p.y, quad[i].position[2] = p.z;
        quad[i].texCoord[0] = uv[i][0], quad[i].texCoord[1] = uv[i][1];
    }
    if (!out.empty()) out.push_back(quad[0]);
    const std::size_t first = out.size();
    for (const auto& v : quad) out.push_back(v);
    out.push_back(quad[3]);
    return first;
}

void BodyInfoARViewController::recalculateBodyPositions() {
    if (!location()) return;
    const ephemeris::EkPosition observer(location()->coordinate.latitude, location()->coordinate.longitude, 0, 0);
    ephemeris::EkSun sun(observer);
    ephemeris::EkMoon moon(observer);
    const platform::Date d = dateOnShow();
    const double deltaT = DateEphemeris::ekDateTimeForDate(DateEphemeris::dateWithStartDateTime(d)).DeltaT();
    const double mjd = DateEphemeris::modifiedJulianDay(d);
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    moon.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    sunPosition_ = {sun.horizontal_.azimuth_, sun.horizontal_.elevation_};
    moonPosition_ = {moon.horizontal_.azimuth_, moon.horizontal_.elevation_};
    if (bodyType_ == 1 && !drawBothBodies_) {
        moon.CalculatePhase(&moon.ecliptic_, &moon.equatorial_, &sun.ecliptic_, &sun.equatorial_, moon.hour_angle_, &moonPhase_);
        sunElevation_ = sun.horizontal_.elevation_;
        const double zenith = (moonPhase_.waxing_ ? -M_PI / 2 : M_PI / 2) - moonPhase_.zenith_angle_;
        moonShadowedImage_ = MoonShadow::moonShadowImageOfSize(
            moonImageSize_, static_cast<float>(zenith), moonPhase_.moon_phase_type_, static_cast<float>(sunElevation_),
            static_cast<float>(moonPhase_.phase_), static_cast<float>(moonImageSize_.width * 0.5 - 22), false);
        reloadMoonShadowTexture_ = true;
    }
    recalculateBodyCoordinates();
}

void BodyInfoARViewController::recalculateBodyCoordinates() {
    static const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int body = 0; body < 2; ++body) {
        const BodyPosition& p = body == 0 ? sunPosition_ : moonPosition_;
        if (p.azimuth == kNoPosition) continue;
        auto& quad = body == 0 ? sunBodyInfo_ : moonBodyInfo_;
        for (int i = 0; i < 4; ++i) {
            const Float4 c = turnOnto(bodyPoints_[i], static_cast<float>(p.azimuth), static_cast<float>(p.elevation));
            quad[i].position[0] = c.x, quad[i].position[1] = c.y, quad[i].position[2] = c.z;
            quad[i].texCoord[0] = uv[i][0], quad[i].texCoord[1] = uv[i][1];
        }
        uploadBodyQuad(body);
    }
}

void BodyInfoARViewController::uploadBodyQuad(int body) {
    if (!metalView() || !renderer().canRender()) return;
    auto& quad = body == 0 ? sunBodyInfo_ : moonBodyInfo_;
    int& buffer = body == 0 ? sunBodyBuffer_ : moonBodyBuffer_;
    if (buffer == -1) buffer = newBuffer(128, quad.data(), 1);
    else updateBuffer(buffer, 128, quad.data(), 1);
}

}  // namespace skyvela
