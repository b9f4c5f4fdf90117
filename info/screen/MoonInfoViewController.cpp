/*
 * Turns the sun page into a moon page and supplies the tabs of the moon screen.
 * MoonInfoViewController makes a child for a tag; the info child, MoonInfoMainViewController,
 * reads its manager on each displayData and pushes the values into the view that MoonInfoView
 * builds on top of the sun view. The table's rows are pulled separately through moonRowTexts.
 * loadView connects the phase strip to the page, and unloading disconnects it again.
 */
#include "info/screen/MoonInfoViewController.h"

#include "info/screen/MoonCalendarViewController.h"
#include "info/screen/MoonDistancesViewController.h"

#include <cmath>
#include <cstdio>

#include "core/astro/EphemerisUtils.h"
#include "core/astro/SearchEvent.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumberFormatter.h"
#include "ui/CommonText.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {
namespace {

using ephemeris::kAlwaysAbove, ephemeris::kAlwaysBelow, ephemeris::kNoEvent;

// Equal minimum and maximum digits keep trailing zeros, so 0.5 with 3 digits shows three decimals,
// and one integer digit keeps the leading zero.
std::string fixedDecimals(double value, int digits, double increment) {
    platform::NumberFormatter f;
    f.setMinimumIntegerDigits(1);
    f.setMinimumFractionDigits(digits);
    f.setMaximumFractionDigits(digits);
    f.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    f.setRoundingIncrement(increment);
    return f.stringFromNumber(value);
}

}  // namespace

// The base call comes first, as the lines after it use the top view and the scroll view.
void MoonInfoView::setUp() {
    SunInfoView::setUp();
    moonImage_ = UIMoonPhaseImageView::create({0, 0, 70, 70});
    sunTopView()->setBodyImageView(moonImage_);
    phases_ = MoonInfoMoonPhasesView::create();
    scrollView()->addSubview(phases_);
    numeric_ = BodyInfoNumericElevationInfoView::create();
    scrollView()->addSubview(numeric_);
}

void MoonInfoMainViewController::loadView() {
    SunInfoMainViewController::loadView();
    moonInfoView()->elevationGraph()->setDrawMoon(true);
    // The strip keeps only a weak reference, so page and view do not hold each other alive.
    moonInfoView()->moonPhasesView()->setDelegate(
        std::static_pointer_cast<LocationInfoQuboBlockProtocol>(sharedAs<MoonInfoMainViewController>()));
}

void MoonInfoMainViewController::bodyInfoMainViewControllerUnloadView() {
    // The delegate is cleared while the view can still be reached; the check covers a page without
    // a view.
    if (moonInfoView()) moonInfoView()->moonPhasesView()->setDelegate({});
    SunInfoMainViewController::bodyInfoMainViewControllerUnloadView();
}

std::string MoonInfoMainViewController::ageString(double days) {
    long d = static_cast<long>(std::floor(days));
    const double hoursLeft = (days - d) * 24.0;
    long h = static_cast<long>(std::floor(hoursLeft));
    // Rounds to the nearest minute, then carries. For 1.9999 days the hours left are 23.9976, the
    // remaining 59.856 minutes round to 60, and the two carries turn 1d 23h 60m into 2d 0h 0m.
    long m = static_cast<long>(std::floor((hoursLeft - h) * 60.0 + 0.5));
    if (m == 60) {
        m = 0;
        ++h;
    }
    if (h == 24) {
        h = 0;
        ++d;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%ldd %ldh %ldm", d, h, m);
    return text;
}

// All three conditions must hold: sun elevation -20, ratio 1.234 and illumination 0.5 give 1.23x,
// while an elevation of exactly -18 or a negative ratio gives dashes.
std::string MoonInfoMainViewController::shadowRatioText(double sunElevation, double shadowRatio, double illumination) {
    if (sunElevation < -18 && shadowRatio >= 0 && illumination >= 0.1) return fixedDecimals(shadowRatio, 2, 0.001) + "x";
    return "--";
}

std::pair<std::string, std::string> MoonInfoMainViewController::riseSetSlots(double rise, double set) {
    const std::string r = "↑ " + EphemerisUtils::mjdToString(rise), s = "↓ " + EphemerisUtils::mjdToString(set);
    // The earlier event goes first: rise 60000.8 and set 60000.3 put the set in front. kNoEvent is
    // a marker and not a time, so it is sorted out before the comparison and the rise stays first.
    if (set == kNoEvent || rise == kNoEvent || rise <= set) return {r, s};
    return {s, r};
}

std::pair<std::string, std::string> MoonInfoMainViewController::moonRowTexts(int row) const {
    const MoonInfoManager& m = *moonManager();
    switch (row) {
    case 0:
        // kNone shares the label of the rise and shows dashes as its value.
        return {eph(m.timeType() == BodyInfoManager::kSet ? "body_info_time_to_set" : "body_info_time_to_rise"),
                m.timeType() != BodyInfoManager::kNone ? minutesAndHoursStringFromHoursDiff(m.timeToRiseSet()) : "--"};
    case 1:
        // A semi-diameter of 0.259 shows as 0.518°.
        return {eph("angular_diameter"), fixedDecimals(2 * m.semiDiameter(), 3, 0.001) + "°"};
    case 2:
        return {eph("ephemeris_moon_age"), ageString(EphemerisUtils::moonAgeAt(m.currentDate()))};
    case 3:
        return {eph("ephemeris_distance"), MoonInfoManager::formatDistance(m.moonPosition().distance)};
    case 4:
        return {eph("ephemeris_shadow_ratio"),
                shadowRatioText(m.sunPosition().elevation, m.shadowRatio(), m.moonPhaseResult().phaseIllumination())};
    default:
        // Takes row 5 and any higher one. A moon that stays below the horizon gets dashes; one
        // that stays above still gets its transit time.
        return {eph("body_info_transit"), m.mjdMoonRise() == kAlwaysBelow ? "--" : EphemerisUtils::mjdToString(m.mjdMoonTransit())};
    }
}

std::shared_ptr<platform::TableViewCell> MoonInfoMainViewController::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                                  const platform::IndexPath& path) {
    auto reused = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("moonInfoCellId"));
    auto cell = reused ? reused : SVTableViewCell::create(platform::TableViewCellStyle::Value1, "moonInfoCellId");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const auto [title, value] = moonRowTexts(path.row);
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setText(value);
    return cell;
}

// Feeds the graph and the numbers, then runs the general page update, which happens even without a
// manager, location or view; the moon's own fields follow only if all three exist.
void MoonInfoMainViewController::displayData() {
    if (moonManager() && moonManager()->location() && moonInfoView()) {
        const MoonInfoManager& m = *moonManager();
        auto& graph = *moonInfoView()->elevationGraph();
        graph.updateSunElevation(m.sunPosition().elevation, m.currentMjdDate());
        graph.updateMoonElevation(m.moonPosition().elevation, m.currentMjdDate());
        moonInfoView()->numericElevationView()->updateData(m.azimuthForTrueNorth(m.sunPosition().azimuth), m.sunPosition().elevation,
                                                           m.azimuthForTrueNorth(m.moonPosition().azimuth), m.moonPosition().elevation);
    }
    // Names the class directly, so any displayData of SunInfoMainViewController is passed over;
    // displayBodyBlocks is called from here instead.
    LocationInfoQuboMainViewController::displayData();
    if (!moonManager() || !moonManager()->location() || !moonInfoView()) return;
    displayBodyBlocks();
    const MoonInfoManager& m = *moonManager();
    moonInfoView()->moonTopView()->bodyInfoImageView()->setHighLightBodyImage(m.isSupermoon());
    const MoonPhaseResult& phase = m.moonPhaseResult();
    auto& image = *moonInfoView()->moonImage();
    image.setPhase(phase.phase());
    image.setPhaseIllumination(phase.phaseIllumination());
    image.setZenithAngle(phase.zenithAngle());
    image.setElevation(phase.moonElevation());
    image.setSunElevation(phase.sunElevation());
    image.setIsSupermoon(m.isSupermoon());
    // Called once, after all six values are set, so the picture is drawn from a matching set.
    image.redraw();
    moonInfoView()->moonPhasesView()->updatePhases(m.nextMainMoonPhases());
    SunInfoTopView* top = moonInfoView()->moonTopView();
    const double rise = m.mjdMoonRise(), set = m.mjdMoonSet();
    // Both markers are read from the rise value alone. kNoEvent is not among them and goes on to
    // riseSetSlots.
    if (rise == kAlwaysAbove || rise == kAlwaysBelow) {
        top->setBodyState(EphemerisUtils::mjdToString(rise));
    } else {
        const auto [first, second] = riseSetSlots(rise, set);
        // Empties the state text that an earlier always-above or always-below day may have left.
        top->setBodyState("");
        top->riseSetLabel()->setText(first + "    " + second);
    }
    // One line: the top bar's phase line is wide enough for the lit percentage on every device.
    top->setLightType(m.isSupermoon() ? phase.phaseStringWithPhaseName(eph("phase_supermoon"), false)
                                      : phase.phaseStringWithPercentageInNewLine(false));
}

std::string MoonInfoMainViewController::titleForCalendarEvent() const {
    const std::string phase = moonInfoView() ? moonInfoView()->moonTopView()->lightType() : "";
    return platform::localizedString("menu_qubos_moon", "Common") + " - " + phase;
}

void MoonInfoViewController::viewDidLoad() {
    // A title given beforehand is kept.
    if (title().empty()) setTitle(platform::localizedString("menu_qubos_moon", "Common"));
    SunInfoViewController::viewDidLoad();
}

std::vector<std::shared_ptr<SVTabBarItem>> MoonInfoViewController::tabBarItems() {
    return bodyTabBarItems(1);
}

std::shared_ptr<platform::ViewController> MoonInfoViewController::makeChildForTag(long tag) {
    auto container = std::static_pointer_cast<SVViewControllerDelegate>(sharedAs<LocationInfoQuboViewController>());
    // Calendar and distances get the location as it is when the child is made, while the info page
    // gets the data object itself. This controller becomes the delegate of whichever child it
    // makes; an unknown tag gives null.
    if (tag == kTagCalendar) {
        auto calendar = MoonCalendarViewController::create(quboData_->location());
        calendar->setDelegate(container);
        return calendar;
    }
    if (tag == kTagExtra) {
        auto distances = MoonDistancesViewController::create(quboData_->location());
        distances->setDelegate(container);
        return distances;
    }
    if (tag != kTagInfo) return nullptr;
    auto page = MoonInfoMainViewController::create(quboData_);
    page->setDelegate(std::static_pointer_cast<LocationInfoQuboMainViewControllerProtocol>(
        sharedAs<LocationInfoQuboViewController>()));
    return page;
}

std::string MoonInfoViewController::shareFacebookText() const { return platform::localizedString("share_moon_fb", "Common"); }
std::string MoonInfoViewController::shareTwitterText() const { return platform::localizedString("share_moon_tw", "Common"); }
std::string MoonInfoViewController::shareEmailSubjectText() const {
    return platform::localizedString("share_moon_mail_subject", "Common");
}

}  // namespace skyvela
