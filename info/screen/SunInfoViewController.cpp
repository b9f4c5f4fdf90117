#include "info/screen/SunInfoViewController.h"

#include <cmath>
#include <cstdio>

#include "core/astro/EphemerisUtils.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

constexpr double kNoEvent = -2, kAlwaysAbove = -3, kAlwaysBelow = -4;
constexpr double kKilometresPerAU = 149597870.0;
constexpr double kMilesPerKilometre = 0.6213712;

std::string eph(const char* key) { return platform::localizedString(key, "Ephemeris"); }

std::string fixedDecimals(double value, int digits) {
    platform::NumberFormatter f;
    f.setMinimumIntegerDigits(1);
    f.setMinimumFractionDigits(digits);
    f.setMaximumFractionDigits(digits);
    f.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    f.setRoundingIncrement(std::pow(10.0, -digits));
    return f.stringFromNumber(value);
}

platform::Color color(const EphemerisColor& c) { return platform::Color(c.red, c.green, c.blue, c.alpha); }

}  // namespace

// --- Top bar -------------------------------------------------------------------------------

void SunInfoTopView::setUp() {
    LocationInfoQuboTopView::setUp();
    riseSetLabel_ = platform::Label::create();
    riseSetLabel_->setFont(platform::Font::systemFont(15));
    riseSetLabel_->setTextColor(platform::Color::whiteColor());
    riseSetLabel_->setBackgroundColor(platform::Color::clearColor());
    riseSetLabel_->setAdjustsFontSizeToFitWidth(true);
    riseSetLabel_->setMinimumScaleFactor(0.6);
    lightLabel_ = platform::Label::create();
    lightLabel_->setFont(platform::Font::boldSystemFont(16));
    lightLabel_->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    lightLabel_->setBackgroundColor(platform::Color::clearColor());
    lightLabel_->setAdjustsFontSizeToFitWidth(true);
    lightLabel_->setMinimumScaleFactor(0.6);
    addSubview(riseSetLabel_);
    addSubview(lightLabel_);
}

void SunInfoTopView::updateRiseSet(const std::optional<std::string>& rise, const std::optional<std::string>& set) {
    stateText_.clear();
    std::string text;
    if (rise) text += "↑ " + *rise;
    if (set) text += std::string(text.empty() ? "" : "    ") + "↓ " + *set;
    riseSetLabel_->setText(text);
}

void SunInfoTopView::setBodyState(const std::string& stateText) {
    stateText_ = stateText;
    riseSetLabel_->setText(stateText);
}

void SunInfoTopView::setLightType(const std::string& text) {
    lightLabel_->setText(stateText_.empty() ? text : stateText_ + " - " + text);
}

void SunInfoTopView::layoutSubviews() {
    LocationInfoQuboTopView::layoutSubviews();
    const platform::Rect b = bounds();
    const double r = safeAreaInsets().right, x = r + 20 + 50 + 8, w = std::max(0.0, b.size.width - 2 * x);
    const double top = std::max(6.0, b.size.height / 2 - 60);
    dateTimeLabel()->setFrame({x, top, w, 22});
    locationLabel()->setFrame({x, top + 22, w, 18});
    riseSetLabel_->setFrame({x, b.size.height / 2 + 14, w, 22});
    lightLabel_->setFrame({x, b.size.height / 2 + 38, w, 22});
    riseSetLabel_->setTextAlignment(alignmentForDateLabel());
    lightLabel_->setTextAlignment(alignmentForDateLabel());
    if (bodyImageView_) bodyImageView_->setFrame({b.size.width / 2 - 14, b.size.height / 2 - 18, 28, 28});
}

void SunInfoTopView::setBodyImageView(std::shared_ptr<platform::View> v) {
    if (bodyImageView_) bodyImageView_->removeFromSuperview();
    bodyImageView_ = std::move(v);
    if (bodyImageView_) addSubview(bodyImageView_);
    setNeedsLayout();
    setNeedsDisplay();
}

void SunInfoTopView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    LocationInfoQuboTopView::draw(ctx, rect);
    if (bodyImageView_) return;
    const platform::Rect b = bounds();
    // The sun's disc in the colour of the light of the moment, centred between the date and the rise line.
    const double d = 18;
    ctx.setFillColor(sunColor_);
    ctx.beginPath();
    ctx.addEllipseInRect({b.size.width / 2 - d / 2, b.size.height / 2 - 13, d, d});
    ctx.fillPath();
}

// --- Page view -----------------------------------------------------------------------------

void SunInfoView::setUp() {
    LocationInfoQuboView::setUp();
    table_ = SVTableView::create();
    table_->setLabelWidthPercentage(0.5);
    table_->setScrollEnabled(false);
    scrollView()->addSubview(table_);
}

void SunInfoView::layoutSubviews() {
    LocationInfoQuboView::layoutSubviews();
    const double height = SunInfoMainViewController::kRows * 64.0;
    table_->setFrame({0, 0, scrollView()->bounds().size.width, height});
    scrollView()->setContentSize({scrollView()->bounds().size.width, height});
}

// --- Main page -----------------------------------------------------------------------------

void SunInfoMainViewController::viewDidLoad() {
    auto self = sharedAs<SunInfoMainViewController>();
    sunInfoView()->tableView()->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    sunInfoView()->tableView()->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    LocationInfoQuboMainViewController::viewDidLoad();
}

void SunInfoMainViewController::bodyInfoMainViewControllerUnloadView() {
    LocationInfoQuboMainViewController::bodyInfoMainViewControllerUnloadView();
    if (sunInfoView()) {
        sunInfoView()->tableView()->setDataSource({});
        sunInfoView()->tableView()->setTableDelegate({});
    }
}

std::string SunInfoMainViewController::minutesAndHoursStringFromHoursDiff(double hours) {
    long h = static_cast<long>(std::trunc(hours));
    long m = static_cast<long>(std::floor(std::fabs(hours - std::trunc(hours)) * 60.0 + 0.5));
    if (m == 60) {
        h += 1;
        m = 0;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%ldh %ldm", h, m);
    return text;
}

std::pair<std::string, std::string> SunInfoMainViewController::rowTexts(int row) const {
    const SunInfoManager& m = *sunManager();
    const auto& pos = m.sunPosition();
    char buffer[64];
    switch (row) {
    case 0:
        return {eph(m.timeType() == BodyInfoManager::kSet ? "body_info_time_to_set" : "body_info_time_to_rise"),
                m.timeType() != BodyInfoManager::kNone ? minutesAndHoursStringFromHoursDiff(m.timeToRiseSet()) : "--"};
    case 1:
        return {eph("body_info_sunlight_hours"),
                minutesAndHoursStringFromHoursDiff(EphemerisUtils::hoursBetweenStartMjd(m.mjdSunRise(), m.mjdSunSet()))};
    case 2:
        std::snprintf(buffer, sizeof buffer, "%.01f°", m.azimuthForTrueNorth(pos.azimuth));
        return {eph("ephemeris_azimuth"), buffer};
    case 3:
        std::snprintf(buffer, sizeof buffer, "%.02f°", pos.elevation);
        return {eph("ephemeris_find_elevation"), buffer};
    case 4:
        return {eph("angular_diameter"), fixedDecimals(2 * m.semiDiameter(), 3) + "°"};
    case 5: {
        const bool imperial = DistanceUnitsManager::sharedInstance().currentUnits() == 1;
        double distance = pos.distance * kKilometresPerAU;
        if (imperial) distance *= kMilesPerKilometre;
        platform::NumberFormatter f;
        f.setMaximumFractionDigits(0);
        f.setUsesGroupingSeparator(true);
        return {eph("ephemeris_distance"),
                f.stringFromNumber(distance) + " " + platform::localizedString(imperial ? "unit_abbr_mi" : "unit_abbr_km", "Common")};
    }
    case 6:
        return {eph("ephemeris_shadow_ratio"), m.shadowRatio() >= 0 ? fixedDecimals(m.shadowRatio(), 2) + "x" : "--"};
    default:
        return {eph("body_info_transit"), m.mjdSunRise() == kAlwaysBelow ? "--" : EphemerisUtils::mjdToString(m.mjdSunTransit())};
    }
}

std::shared_ptr<platform::TableViewCell> SunInfoMainViewController::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                                 const platform::IndexPath& path) {
    auto reused = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("sunInfoCellId"));
    auto cell = reused ? reused : SVTableViewCell::create(platform::TableViewCellStyle::Value1, "sunInfoCellId");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const auto [title, value] = rowTexts(path.row);
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setText(value);
    return cell;
}

void SunInfoMainViewController::displayData() {
    if (!sunManager() || !sunManager()->location()) {
        LocationInfoQuboMainViewController::displayData();
        return;
    }
    LocationInfoQuboMainViewController::displayData();
    if (!sunInfoView()) return;
    sunInfoView()->tableView()->reloadData();
    const SunInfoManager& m = *sunManager();
    SunInfoTopView* top = sunInfoView()->sunTopView();
    const double rise = m.mjdSunRise(), set = m.mjdSunSet();
    if (rise == kAlwaysBelow || rise == kAlwaysAbove) {
        top->setBodyState(EphemerisUtils::mjdToString(rise));
    } else {
        const bool setMissing = set == kNoEvent || set == kAlwaysAbove || set == kAlwaysBelow;
        top->updateRiseSet(rise == kNoEvent ? std::nullopt : std::optional<std::string>(EphemerisUtils::mjdToString(rise)),
                           setMissing ? std::nullopt : std::optional<std::string>(EphemerisUtils::mjdToString(set)));
    }
    const double elevation = m.sunPosition().elevation;
    top->setLightType(EphemerisUtils::lightTypeForSunElevation(elevation));
    top->setSunColor(color(EphemerisUtils::colorForSunElevation(elevation)));
}

std::string SunInfoMainViewController::titleForCalendarEvent() const {
    const std::string light = sunInfoView() ? sunInfoView()->sunTopView()->lightType() : "";
    return platform::localizedString("menu_qubos_sun", "Common") + " - " + light;
}

void SunInfoMainViewController::locationInfoQuboMainInfoViewControllerDidChangeToLocation(
    platform::ViewController& sender, const std::optional<platform::Location>& location, bool autoUpdate) {
    LocationInfoQuboMainViewController::locationInfoQuboMainInfoViewControllerDidChangeToLocation(sender, location, autoUpdate);
    if (sunInfoView()) sunInfoView()->tableView()->reloadData();
}

// --- Container -----------------------------------------------------------------------------

void SunInfoViewController::viewDidLoad() {
    if (title().empty()) setTitle(platform::localizedString("menu_qubos_sun", "Common"));
    LocationInfoQuboViewController::viewDidLoad();
}

std::vector<std::shared_ptr<SVTabBarItem>> SunInfoViewController::tabBarItems() {
    return {SVTabBarItem::create("tabInfo", kTagInfo, eph("body_info")),
            SVTabBarItem::create("tabAction", kTagAction, eph("body_info_action"))};
}

std::shared_ptr<platform::ViewController> SunInfoViewController::makeChildForTag(long tag) {
    if (tag != kTagInfo) return nullptr;
    auto page = SunInfoMainViewController::create(quboData_);
    page->setDelegate(std::static_pointer_cast<LocationInfoQuboMainViewControllerProtocol>(
        sharedAs<LocationInfoQuboViewController>()));
    return page;
}

std::string SunInfoViewController::shareFacebookText() const { return platform::localizedString("share_sun_fb", "Common"); }
std::string SunInfoViewController::shareTwitterText() const { return platform::localizedString("share_sun_tw", "Common"); }
std::string SunInfoViewController::shareEmailSubjectText() const {
    return platform::localizedString("share_sun_mail_subject", "Common");
}

}  // namespace skyvela
