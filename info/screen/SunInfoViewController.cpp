#include "info/screen/SunInfoViewController.h"

#include <algorithm>

#include "info/screen/InfoScreenView.h"

#include "info/screen/SunCalendarViewController.h"
#include "info/screen/SunSeasonsViewController.h"
#include "info/screen/InfoCameraViews.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"

#include <cmath>
#include <cstdio>

#include "core/astro/EphemerisUtils.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

using ephemeris::kAlwaysAbove, ephemeris::kAlwaysBelow, ephemeris::kNoEvent;
constexpr double kKilometresPerAU = 149597870.0;
constexpr double kMilesPerKilometre = 0.6213712;

std::string fixedDecimals(double value, int digits) {
    platform::NumberFormatter f;
    f.setMinimumIntegerDigits(1);
    f.setMinimumFractionDigits(digits);
    f.setMaximumFractionDigits(digits);
    f.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    f.setRoundingIncrement(std::pow(10.0, -digits));
    return f.stringFromNumber(value);
}

platform::Color ephemerisColor(const EphemerisColor& c) { return platform::Color(c.red, c.green, c.blue, c.alpha); }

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
    bodyImage_ = BodyInfoImageView::create();
    addSubview(riseSetLabel_);
    addSubview(lightLabel_);
    addSubview(bodyImage_);
}

void SunInfoTopView::updateRiseSet(const std::optional<std::string>& rise, const std::optional<std::string>& set) {
    stateText_.clear();
    std::string text;
    if (rise) text += "↑ " + *rise;
    if (set) text += std::string(text.empty() ? "" : "    ") + "↓ " + *set;
    riseSetLabel_->setText(text);
    riseSetLabel_->setHidden(false);
}

void SunInfoTopView::setBodyState(const std::string& stateText) {
    // The state is told once, by the light line ("state - light type"); the rise-and-set line
    // has nothing to add and is hidden. No state (the moon's page, which writes its rise and set
    // in time order itself) shows the line again.
    stateText_ = stateText;
    riseSetLabel_->setText(stateText);
    riseSetLabel_->setHidden(!stateText.empty());
}

void SunInfoTopView::setLightType(const std::string& text) {
    lightLabel_->setText(stateText_.empty() ? text : stateText_ + " - " + text);
}

double SunInfoTopView::bodyImageViewHeight(InfoLayoutClass layout) {
    switch (layout) {
    case InfoLayoutClass::BigPortrait:
    case InfoLayoutClass::BigLandscape: return 132;
    case InfoLayoutClass::PhonePortrait: return 90;
    default: return 84;
    }
}

void SunInfoTopView::handleDoubleTap() {
    if (bodyImage_->frame().contains(lastTapPoint_)) {
        if (auto d = delegate()) d->bodyInfoTopViewGoToday();
    }
}

void SunInfoTopView::layoutSubviews() {
    LocationInfoQuboTopView::layoutSubviews();
    const platform::Rect b = bounds();
    const bool big = DevicePlatform::hasBigScreen(), portrait = DevicePlatform::isPortrait();
    const InfoLayoutClass layout = big ? (portrait ? InfoLayoutClass::BigPortrait : InfoLayoutClass::BigLandscape)
                                       : (portrait ? InfoLayoutClass::PhonePortrait : InfoLayoutClass::PhoneLandscape);
    const double s = bodyImageViewHeight(layout);
    const double side = 20 + 50 + 8;
    if (layout == InfoLayoutClass::PhoneLandscape || layout == InfoLayoutClass::BigLandscape) {
        // The image on the left of the middle, the texts to its right.
        const double ix = layout == InfoLayoutClass::PhoneLandscape ? b.size.width / 2 - 185 : b.size.width / 2 - s - 20;
        const double iy = (b.size.height - s) / 2;
        bodyImage_->setFrame({ix, iy, s, s});
        const double x = ix + s + 30, w = std::max(0.0, b.size.width - side - x);
        dateTimeLabel()->setFrame({x, iy, w, 22});
        locationLabel()->setFrame({x, iy + 24, w, 18});
        // A phone's smaller image has no room to spare: its four lines are stacked one under
        // the other, the last one reaching a little below the image.
        const bool phone = layout == InfoLayoutClass::PhoneLandscape;
        lightLabel_->setFrame({x, phone ? iy + 42 : iy + s - 48, w, 22});
        riseSetLabel_->setFrame({x, phone ? iy + 64 : iy + s - 22, w, 22});
        for (auto* l : {riseSetLabel_.get(), lightLabel_.get(), dateTimeLabel().get(), locationLabel().get()}) {
            l->setTextAlignment(platform::TextAlignment::Left);
        }
    } else {
        const double iy = (b.size.height - s) / 2 + 6;
        bodyImage_->setFrame({(b.size.width - s) / 2, iy, s, s});
        const double w = std::max(0.0, b.size.width - 20);
        const double above = iy;
        dateTimeLabel()->setFrame({10, std::max(2.0, above / 2 - 22), w, 22});
        locationLabel()->setFrame({10, std::max(2.0, above / 2 - 22) + 24, w, 18});
        const double below = iy + s, rest = b.size.height - below;
        const double sideW = std::max(0.0, (b.size.width - 2 * side));
        riseSetLabel_->setFrame({side, below + std::max(0.0, rest / 2 - 22), sideW, 20});
        lightLabel_->setFrame({side, below + std::max(0.0, rest / 2 - 2), sideW, 22});
        for (auto* l : {riseSetLabel_.get(), lightLabel_.get()}) l->setTextAlignment(platform::TextAlignment::Center);
    }
    bringSubviewToFront(bodyImage_.get());
}

// --- Page view -----------------------------------------------------------------------------

void SunInfoView::setUp() {
    LocationInfoQuboView::setUp();
    eventPath_ = BodyInfoEventPathView::create();
    graph_ = BodyInfoElevationGraph::create();
    table_ = SVTableView::create();
    table_->setLabelWidthPercentage(0.5);
    table_->setScrollEnabled(false);
    scrollView()->addSubview(eventPath_);
    scrollView()->addSubview(graph_);
    scrollView()->addSubview(table_);
}

void SunInfoView::layoutSubviews() {
    LocationInfoQuboView::layoutSubviews();
    const platform::Rect b = bounds();
    const bool big = DevicePlatform::hasBigScreen(), portrait = DevicePlatform::isPortrait();
    const double G = BodyInfoElevationGraph::kHeight;
    const double rows = table_->dataSource() ? table_->numberOfRowsInSection(0) : 0;
    const double T = 64.0 * rows;
    const auto extras = extraBlocks();
    const double column = (big || !portrait) ? b.size.width / 2 : b.size.width;
    auto& main = scrollView();
    const auto into = [](platform::ScrollView& scroll, const std::shared_ptr<platform::View>& v) {
        if (v->superview() != &scroll) scroll.addSubview(v);
    };
    if (big) {
        const double h = main->bounds().size.height;
        main->setContentSize(main->bounds().size);
        eventPath_->setFrame({0, 0, column, std::max(0.0, h - G)});
        eventPath_->adjustToContentHeight();
        graph_->setFrame({0, h - G, column, G});
        double y = 0;
        for (const auto& v : extras) {
            into(*main, v);
            v->setFrame({b.size.width / 2, y, b.size.width / 2, G});
            y += G;
        }
        into(*main, table_);
        table_->setFrame({b.size.width / 2, y, b.size.width / 2, std::max(0.0, h - y)});
        // Below the blocks of a landscape tablet the rows may not all fit: they scroll then.
        table_->setScrollEnabled(T > h - y);
        return;
    }
    // A phone on its side has two columns: the strip and the graph on the left, the page's own
    // blocks and the table on the right, each clear of the notch on its side (upright the sides
    // have no inset).
    const platform::EdgeInsets insets = safeAreaInsets();
    const double x0 = insets.left, blockW = std::max(0.0, column - x0);
    const double strip = eventPath_->contentHeight();
    eventPath_->setFrame({x0, 0, blockW, strip});
    graph_->setFrame({x0, strip, blockW, G});
    if (portrait || !secondScrollView()) {
        double y = strip + G;
        for (const auto& v : extras) {
            into(*main, v);
            v->setFrame({x0, y, blockW, G});
            y += G;
        }
        into(*main, table_);
        table_->setFrame({x0, y, blockW, T});
        main->setContentSize({b.size.width, y + T - 1});
        return;
    }
    auto& second = *secondScrollView();
    const double rightW = std::max(0.0, column - insets.right);
    double y = 0;
    for (const auto& v : extras) {
        into(second, v);
        v->setFrame({0, y, rightW, G});
        y += G;
    }
    into(second, table_);
    table_->setFrame({0, y, rightW, T});
    second.setContentSize({column, y + T - 1});
    main->setContentSize({column, strip + G - 1});
}

// --- Main page -----------------------------------------------------------------------------

void SunInfoMainViewController::loadView() {
    LocationInfoQuboMainViewController::loadView();
    auto self = sharedAs<SunInfoMainViewController>();
    auto block = std::static_pointer_cast<LocationInfoQuboBlockProtocol>(self);
    sunInfoView()->eventPathView()->setDelegate(block);
    sunInfoView()->elevationGraph()->setDelegate(block);
    sunInfoView()->tableView()->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    sunInfoView()->tableView()->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    // Only the sun page marks the light of the moment in the strip.
    if (bodyType() == 0) sunInfoView()->eventPathView()->setHighlightCurrentEvent(true);
}

void SunInfoMainViewController::viewDidLoad() {
    LocationInfoQuboMainViewController::viewDidLoad();
    const bool moon = bodyType() != 0;
    logInfoScreenView(moon ? "Moon info: main view" : "Sun info: main view");
    logInfoScreenView(moon ? "Moon info" : "Sun info");
    scrollToCurrentEvent();
}

void SunInfoMainViewController::scrollToCurrentEvent() {
    if (!sunInfoView() || !bodyManager()) return;
    const double mjd = bodyManager()->currentMjdDate();
    if (DevicePlatform::hasBigScreen()) {
        sunInfoView()->eventPathView()->scrollToMjd(mjd);
        return;
    }
    auto& sv = sunInfoView()->scrollView();
    const double maxY = std::max(0.0, sv->contentSize().height - sv->bounds().size.height);
    sv->setContentOffset({sv->contentOffset().x, sunInfoView()->eventPathView()->restingOffsetForMjd(mjd, maxY, sv->bounds().size.height)});
}

void SunInfoMainViewController::bodyInfoMainViewControllerUnloadView() {
    LocationInfoQuboMainViewController::bodyInfoMainViewControllerUnloadView();
    if (sunInfoView()) {
        sunInfoView()->eventPathView()->setDelegate({});
        sunInfoView()->elevationGraph()->setDelegate({});
        sunInfoView()->tableView()->setDataSource({});
        sunInfoView()->tableView()->setTableDelegate({});
    }
}

void SunInfoMainViewController::displayBodyBlocks() {
    SunInfoView* view = sunInfoView();
    BodyInfoManager* m = bodyManager();
    if (!view || !m) return;
    auto& sv = view->scrollView();
    const double y0 = sv->contentOffset().y, h0 = view->eventPathView()->frame().size.height;
    view->eventPathView()->refreshEvents(m->events());
    view->elevationGraph()->refreshElevations(m->elevations());
    view->tableView()->reloadData();
    view->setNeedsLayout();
    view->layoutIfNeeded();
    if (!DevicePlatform::hasBigScreen()) {
        // Keep the graph where it was on the screen when the strip grows or shrinks.
        const double graphY = view->elevationGraph()->frame().origin.y;
        if (graphY < y0 + sv->bounds().size.height) {
            const double maxY = std::max(0.0, sv->contentSize().height - sv->bounds().size.height);
            sv->setContentOffset({sv->contentOffset().x, std::clamp(y0 + view->eventPathView()->frame().size.height - h0, 0.0, maxY)});
        }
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
    if (sunInfoView()) sunInfoView()->elevationGraph()->updateSunElevation(sunManager()->sunPosition().elevation, sunManager()->currentMjdDate());
    LocationInfoQuboMainViewController::displayData();
    if (!sunInfoView()) return;
    displayBodyBlocks();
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
    top->setSunColor(ephemerisColor(EphemerisUtils::colorForSunElevation(elevation)));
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
    return bodyTabBarItems(0);
}

std::vector<std::shared_ptr<SVTabBarItem>> SunInfoViewController::bodyTabBarItems(int bodyType) {
    std::vector<std::shared_ptr<SVTabBarItem>> items{SVTabBarItem::create("tabInfo", kTagInfo, eph("body_info")),
                                                     SVTabBarItem::create("tabCalendar", kTagCalendar, eph("body_info_calendar"))};
    if (InfoCameraViews::shared().isAvailable()) {
        items.push_back(SVTabBarItem::create("tabAR", kTagAR, platform::localizedString("tab_ar", "Common")));
    }
    items.push_back(bodyType == 0 ? SVTabBarItem::create("tabSeasons", kTagExtra, eph("body_info_seasons"))
                                  : SVTabBarItem::create("tabDistances", kTagExtra, eph("body_info_distances")));
    items.push_back(SVTabBarItem::create("tabAction", kTagAction, eph("body_info_action")));
    return items;
}

std::shared_ptr<platform::ViewController> SunInfoViewController::makeChildForTag(long tag) {
    auto container = std::static_pointer_cast<SVViewControllerDelegate>(sharedAs<LocationInfoQuboViewController>());
    if (tag == kTagCalendar) {
        auto calendar = SunCalendarViewController::create(quboData_);
        calendar->setDelegate(container);
        return calendar;
    }
    if (tag == kTagExtra) {
        auto seasons = SunSeasonsViewController::create();
        seasons->setDelegate(container);
        return seasons;
    }
    if (tag != kTagInfo) return nullptr;
    auto page = SunInfoMainViewController::create(quboData_);
    page->setDelegate(std::static_pointer_cast<LocationInfoQuboMainViewControllerProtocol>(
        sharedAs<LocationInfoQuboViewController>()));
    return page;
}

void SunInfoViewController::showAR() {
    std::weak_ptr<SunInfoViewController> weak = sharedAs<SunInfoViewController>();
    InfoCameraViews::shared().openAfterEyeHeight(*this, [weak] {
        if (auto s = weak.lock()) s->presentAR();
    });
}

void SunInfoViewController::presentAR() {
    const auto& views = InfoCameraViews::shared();
    if (!views.bodyView) return;
    const bool locating = skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey) && !quboData_->location();
    auto ar = views.bodyView(locating ? std::nullopt : quboData_->location(), bodyType(), quboData_->currentDate());
    std::weak_ptr<SunInfoViewController> weak = sharedAs<SunInfoViewController>();
    std::weak_ptr<platform::ViewController> weakAR = ar;
    InfoCameraViews::present(*this, ar, [weak, weakAR] {
        auto s = weak.lock();
        auto a = weakAR.lock();
        if (s && a) s->arViewControllerDidTapDoneButton(*a);
    });
}

void SunInfoViewController::arViewControllerDidTapDoneButton(platform::ViewController& ar) {
    if (const auto& dateOnShow = InfoCameraViews::shared().dateOnShow) quboData_->setCurrentDate(dateOnShow(ar));
    if (auto page = mainPage()) page->setMjd(quboData_->currentMjdDate());
    dismissViewController(true);
}

std::string SunInfoViewController::shareFacebookText() const { return platform::localizedString("share_sun_fb", "Common"); }
std::string SunInfoViewController::shareTwitterText() const { return platform::localizedString("share_sun_tw", "Common"); }
std::string SunInfoViewController::shareEmailSubjectText() const {
    return platform::localizedString("share_sun_mail_subject", "Common");
}

}  // namespace skyvela
