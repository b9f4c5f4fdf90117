#include "ar/SpotStarsARViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/astro/DateEphemeris.h"
#include "core/astro/Vector3D.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/CommonText.h"
#include "ui/SVTabBar.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

ephemeris::EkPosition observerFor(const std::optional<platform::Location>& location) {
    double lat = location ? location->coordinate.latitude : 0, lon = location ? location->coordinate.longitude : 0;
    if (!(std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180)) lat = lon = 0;
    return ephemeris::EkPosition(lat, lon, 0, 0);
}

}  // namespace

SpotStarsARViewController::SpotStarsARViewController(std::optional<platform::Location> location,
                                                     std::optional<platform::Date> date,
                                                     std::shared_ptr<SpotStarsModel> model)
    : NightARViewController(location, date),
      sun_(std::make_unique<ephemeris::EkSun>(observerFor(location))),
      spotStarsModel_(std::move(model)) {
    if (spotStarsModel_) fov_ = spotStarsModel_->angleOfView();
    normalAttributes_.font = platform::Font::systemFont(15);
    normalAttributes_.foregroundColor = platform::Color::whiteColor();
    valueAttributes_.font = platform::Font::systemFont(15);
    valueAttributes_.foregroundColor = uiColor(ColorConstants::skyvelaYellow());
    platform::TextAttributes titleAttributes;
    titleAttributes.font = platform::Font::boldSystemFont(15);
    titleAttributes.foregroundColor = platform::Color::whiteColor();
    const std::string lens = spotStarsModel_ ? formatter_.formatFocalLength(spotStarsModel_->focalLength(), true) : "";
    const std::string aperture =
        spotStarsModel_ ? formatter_.formatAperture(static_cast<float>(spotStarsModel_->aperture().fstop())) : "";
    title_ = platform::AttributedString(calculators("night_spot_star_max_exposure_time") + " " + lens + " - " + aperture + ":\n",
                                        titleAttributes);
    landscapeText_ = platform::AttributedString(calculators("landscape") + ": ", normalAttributes_);
    portraitText_ = platform::AttributedString(calculators("portrait") + ": ", normalAttributes_);
    declinationText_ = platform::AttributedString(" | " + calculators("star_declination") + ": ", normalAttributes_);
}

void SpotStarsARViewController::viewDidLoad() {
    NightARViewController::viewDidLoad();
    crosshairImageView_ = platform::ImageView::create(platform::Image::named("crosshair"));
    crosshairImageView_->setHidden(true);
    resultsLabel_ = platform::Label::create();
    resultsLabel_->setNumberOfLines(3);
    resultsLabel_->setTextAlignment(platform::TextAlignment::Center);
    resultsLabel_->setFont(platform::Font::systemFont(16));
    resultsLabel_->setTextColor(platform::Color::whiteColor());
    resultsLabel_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    resultsLabel_->setHidden(true);
    view()->addSubview(crosshairImageView_);
    view()->addSubview(resultsLabel_);
    if (tabBarView()) view()->bringSubviewToFront(tabBarView().get());
}

platform::Rect SpotStarsARViewController::panelFrame(platform::Rect v, platform::Rect m, double t) {
    const double bottom = v.size.height - t;
    const double top = bottom > m.size.height ? m.origin.y + m.size.height : bottom;
    if (top < bottom - 62) return {0, top, v.size.width, bottom - top};
    return {0, bottom - 62, v.size.width, 62};
}

void SpotStarsARViewController::layoutViews() {
    NightARViewController::layoutViews();
    if (!crosshairImageView_ || !metalView()) return;
    const platform::Rect m = metalView()->frame();
    const platform::Size s = crosshairImageView_->image() ? crosshairImageView_->image()->size() : platform::Size{44, 44};
    crosshairImageView_->setFrame({m.origin.x + (m.size.width - s.width) / 2, m.origin.y + (m.size.height - s.height) / 2,
                                   s.width, s.height});
    resultsLabel_->setFrame(panelFrame(view()->frame(), m, SVTabBar::defaultHeight()));
}

void SpotStarsARViewController::setLocation(std::optional<platform::Location> location) {
    NightARViewController::setLocation(location);
    if (location) sun_->SetObserver(observerFor(location));
}

std::array<SpotStarsARViewController::Corner, 4> SpotStarsARViewController::frameCorners(Corner c, float horizontal,
                                                                                        float vertical, bool landscape) {
    const double a = landscape ? horizontal : vertical, b = landscape ? vertical : horizontal;
    return {{{c.first - a / 2, c.second + b / 2},
             {c.first - a / 2, c.second - b / 2},
             {c.first + a / 2, c.second + b / 2},
             {c.first + a / 2, c.second - b / 2}}};
}

double SpotStarsARViewController::minDeclinationOfCorners(const std::array<double, 4>& d) {
    const int sign = signOf(d[0]);
    for (double v : d)
        if (signOf(v) != sign) return 0;
    return *std::min_element(d.begin(), d.end(), [](double x, double y) { return std::fabs(x) < std::fabs(y); });
}

double SpotStarsARViewController::currentMinDeclination(bool landscape, Corner centre, double mjd, double deltaT) {
    std::array<double, 4> declinations{};
    const auto corners = frameCorners(centre, fov_.horizontalAov(), fov_.verticalAov(), landscape);
    for (std::size_t i = 0; i < 4; ++i) {
        const ephemeris::Vector3D v = sun_->HorizontalToEquatorialPosition(mjd, deltaT, corners[i].first, corners[i].second);
        declinations[i] = v[ephemeris::theta] * 180.0 / M_PI;
    }
    return minDeclinationOfCorners(declinations);
}

platform::AttributedString SpotStarsARViewController::resultsText(double dL, std::optional<float> tL, double dP,
                                                                  std::optional<float> tP) const {
    // An exposure that is not a finite number (a camera without megapixels, no focal length): "--".
    const auto time = [this](std::optional<float> t) {
        return t && std::isfinite(*t) ? formatter_.formatSpotStarsShutterSpeed(*t, true) : std::string("--");
    };
    const auto degrees = [](double d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld°", std::lround(d));
        return std::string(buf);
    };
    platform::AttributedString text = title_;
    text.append(landscapeText_);
    text.append(time(tL), valueAttributes_);
    text.append(declinationText_);
    text.append(degrees(dL) + "\n", valueAttributes_);
    text.append(portraitText_);
    text.append(time(tP), valueAttributes_);
    text.append(declinationText_);
    text.append(degrees(dP), valueAttributes_);
    return text;
}

void SpotStarsARViewController::calculateNPFRule(Corner centre, double mjd, double deltaT) {
    if (!spotStarsModel_) return;
    const float kept = spotStarsModel_->declination();
    const double dL = currentMinDeclination(true, centre, mjd, deltaT);
    spotStarsModel_->setDeclination(static_cast<float>(std::fabs(dL)));
    const std::optional<float> tL = spotStarsModel_->maxExposureTimeWithNPFRule();
    const double dP = currentMinDeclination(false, centre, mjd, deltaT);
    spotStarsModel_->setDeclination(static_cast<float>(std::fabs(dP)));
    const std::optional<float> tP = spotStarsModel_->maxExposureTimeWithNPFRule();
    if (resultsLabel_) resultsLabel_->setAttributedText(resultsText(dL, tL, dP, tP));
    spotStarsModel_->setDeclination(kept);
}

void SpotStarsARViewController::drawSceneEnded() {
    NightARViewController::drawSceneEnded();
    if (!metalView()) return;
    const platform::Size s = metalView()->bounds().size;
    const Polar centre = convertPointToPolar({s.width / 2, s.height / 2});
    const platform::Date d = dateOnShow();
    const ephemeris::EkDateTime t = DateEphemeris::ekDateTimeForDate(d);
    calculateNPFRule({centre.azimuth, centre.elevation}, t.ModifiedJulianDay(), t.DeltaT());
}

std::vector<const platform::View*> SpotStarsARViewController::viewsOverPicture() const {
    auto views = NightARViewController::viewsOverPicture();
    views.push_back(crosshairImageView_.get());
    views.push_back(resultsLabel_.get());
    return views;
}

void SpotStarsARViewController::renderView() {
    NightARViewController::renderView();
    // Shown once the sky is ready.
    if (crosshairImageView_) crosshairImageView_->setHidden(false);
    if (resultsLabel_) resultsLabel_->setHidden(false);
}

}  // namespace skyvela
