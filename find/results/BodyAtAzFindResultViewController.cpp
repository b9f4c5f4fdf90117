#include "find/results/BodyAtAzFindResultViewController.h"

#include <algorithm>
#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/geo/AzimuthManager.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/Formatters.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "find/FindAnalytics.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/UIColor.h"
#include "core/geo/ColorConstants.h"

namespace skyvela {

namespace {

std::string format(const std::string& pattern, const std::vector<std::string>& args) {
    std::vector<platform::FormatArgument> values(args.begin(), args.end());
    return platform::StringFormatter::format(pattern, values).value_or(pattern);
}

// Where the date starts and its width, shared by the header and the rows: the date keeps a gap
// of 4 points after the weekday so the two never run together; the weekday takes the room before
// it (the wider on a big screen, where its font is larger), so every weekday keeps that size.
struct Columns {
    double b, dw;
    double dateX() const { return b + 48; }
    double weekdayWidth() const { return dateX() - 4 - 17; }
    // Sideways the time follows the date on its line, as far from it.
    double timeX() const { return dateX() + dw + std::max(b, 4.0); }
};
Columns columns() {
    const bool big = DevicePlatform::hasBigScreen();
    return {big ? 4.0 : 0.0, big ? 74.0 : 63.0};
}

double columnWidth(double width, double x) {
    double cw = (width - x - 2 - 64) / 2;
    if (DevicePlatform::supportsLandscape()) cw -= (width - 320) * 0.15625;
    return cw;
}

std::shared_ptr<platform::Label> makeLabel(const platform::Font& font, platform::TextAlignment alignment,
                                           double minimumScale) {
    auto label = platform::Label::create();
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setMinimumScaleFactor(minimumScale);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(platform::Color::whiteColor());
    return label;
}

}  // namespace

// ---- Header --------------------------------------------------------------------------------------

std::shared_ptr<BodyAtAzTableHeaderView> BodyAtAzTableHeaderView::initWithFrame(platform::Rect frame,
                                                                                const std::string& title,
                                                                                long sortedColumn, bool ascending,
                                                                                int body, bool azEl) {
    auto v = platform::makeShared<BodyAtAzTableHeaderView>(frame);
    const bool big = DevicePlatform::hasBigScreen();
    const double titleSize = big ? 17 : 15;
    v->titleLabel_ = makeLabel(azEl ? platform::Font::boldSystemFont(titleSize) : platform::Font::systemFont(titleSize),
                               platform::TextAlignment::Center, azEl ? 12 / titleSize : 0.8666666666666667);
    v->titleLabel_->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    v->titleLabel_->setText(title);
    v->addSubview(v->titleLabel_);
    const platform::Font font = platform::Font::systemFont(big ? 15 : 12);
    auto column = [&](const char* key, long tag, platform::TextAlignment alignment) {
        auto h = UITableViewColumnHeader::create();
        h->setTitle(platform::localizedString(key, "Ephemeris"));
        h->setFont(font);
        h->setTitleTextAlignment(alignment);
        // A narrow pane (the find tools' detail beside their menu) shrinks a title before it cuts it.
        h->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        h->titleLabel()->setMinimumScaleFactor(kHeaderMinimumScale);
        h->setTag(tag);
        h->setOrdering(tag == sortedColumn ? (ascending ? 1 : 2) : 0);
        v->addSubview(h);
        return h;
    };
    v->dateHeader_ = column("date_picker_date", 101, platform::TextAlignment::Left);
    if (azEl) {
        v->firstHeader_ = column("ephemeris_azimuth", 103, platform::TextAlignment::Right);
        v->secondHeader_ = column("ephemeris_elevation", 104, platform::TextAlignment::Right);
    } else {
        v->firstHeader_ = column("ephemeris_elevation", 103, platform::TextAlignment::Right);
        v->secondHeader_ = column("find_result_height_above_target", 103, platform::TextAlignment::Right);
    }
    if (body != 0) v->phaseColumn_ = column("phase", 105, platform::TextAlignment::Left);
    return v;
}

std::vector<std::shared_ptr<UITableViewColumnHeader>> BodyAtAzTableHeaderView::headers() const {
    std::vector<std::shared_ptr<UITableViewColumnHeader>> all{dateHeader_, firstHeader_, secondHeader_};
    if (phaseColumn_) all.push_back(phaseColumn_);
    return all;
}

void BodyAtAzTableHeaderView::layoutSubviews() {
    platform::View::layoutSubviews();
    const Columns c = columns();
    // Over the rows' columns, between the safe area's sides as they are.
    const platform::EdgeInsets safe = safeAreaInsets();
    const double x0 = safe.left;
    const double w = std::max(0.0, bounds().size.width - safe.left - safe.right);
    auto place = [x0](platform::View& v, platform::Rect r) {
        r.origin.x += x0;
        v.setFrame(r);
    };
    place(*titleLabel_, {17, 12, w - 34, 22});
    const double x = DevicePlatform::isPortrait() ? c.dateX() + c.dw : c.timeX() + 76;
    const double cw = columnWidth(w, x);
    // The column titles sort the rows when tapped: each is as tall as a finger needs, its text
    // centred where the band always had it.
    constexpr double kHeaderTop = 36, kHeaderHeight = 24;
    place(*dateHeader_, {17, kHeaderTop, 89, kHeaderHeight});
    place(*firstHeader_, {x, kHeaderTop, cw, kHeaderHeight});
    // Right-aligned after a right-aligned one: a gap keeps a long title off the first.
    place(*secondHeader_, {x + cw + kHeaderGap, kHeaderTop, cw - kHeaderGap, kHeaderHeight});
    if (phaseColumn_) place(*phaseColumn_, {w - 62, kHeaderTop, cw, kHeaderHeight});
}

// ---- Row -----------------------------------------------------------------------------------------

std::shared_ptr<BodyAtAzViewCell> BodyAtAzViewCell::create(int body, double viewWidth, bool azEl) {
    auto cell = platform::makeShared<BodyAtAzViewCell>();
    const double s = azEl ? 15 : (DevicePlatform::hasBigScreen() ? 17 : 15);
    const double scale = azEl ? 0.6666666666666666 : 10 / s;
    cell->weekName_ = makeLabel(platform::Font::boldSystemFont(s), platform::TextAlignment::Left, scale);
    cell->date_ = makeLabel(platform::Font::boldSystemFont(s), platform::TextAlignment::Left, scale);
    cell->time_ = makeLabel(platform::Font::systemFont(s), platform::TextAlignment::Left, scale);
    cell->first_ = makeLabel(platform::Font::systemFont(s), platform::TextAlignment::Right, scale);
    cell->second_ = makeLabel(platform::Font::systemFont(s), platform::TextAlignment::Right, scale);
    cell->icon_ = UIFindBodyImageIcon::create({viewWidth - 62, 0, 63, 63}, body);
    for (auto* l : {&cell->weekName_, &cell->date_, &cell->time_, &cell->first_, &cell->second_})
        cell->contentView()->addSubview(*l);
    cell->contentView()->addSubview(cell->icon_);
    return cell;
}

void BodyAtAzViewCell::layoutSubviews() {
    SVTableViewCell::layoutSubviews();
    const Columns c = columns();
    // The columns keep clear of a phone's notch on its side: they are laid between the safe
    // area's sides.
    const platform::EdgeInsets safe = safeAreaInsets();
    const double x0 = safe.left;
    const double w = std::max(0.0, bounds().size.width - safe.left - safe.right);
    auto place = [x0](platform::View& v, platform::Rect r) {
        r.origin.x += x0;
        v.setFrame(r);
    };
    double r;
    if (DevicePlatform::isPortrait()) {
        place(*weekName_, {17, 12, c.weekdayWidth(), 20});
        place(*date_, {c.dateX(), 12, c.dw, 20});
        place(*time_, {17, 32, 89, 20});
        r = c.dateX() + c.dw;
    } else {
        place(*weekName_, {17, 0, c.weekdayWidth(), 64});
        place(*date_, {c.dateX(), 0, c.dw, 64});
        place(*time_, {c.timeX(), 0, 76, 64});
        r = c.timeX() + 76;
    }
    const double cw = columnWidth(w, r) - 10;
    place(*first_, {r, 0, cw, 64});
    place(*second_, {r + cw + 10, 0, cw, 64});
    place(*icon_, {w - 62, 0, 63, 63});
}

// ---- Screen at an azimuth --------------------------------------------------------------------------

bool BodyAtAzFindResultViewController::isPositive(int body, const SVFindResultBodyAtAzimuth& r) {
    return body != 0 ? r.elevation >= 0.0f : r.elevation >= -1.0f;
}

std::string BodyAtAzFindResultViewController::heightText(float elevation, float pinsDistance) {
    if (elevation < 0.0f) return "--";
    float h = std::tan(elevation * static_cast<float>(M_PI) / 180.0f) * pinsDistance;
    std::string unit = platform::localizedString("unit_abbr_m", "Common");
    if (DistanceUnitsManager::sharedInstance().currentUnits() == 1) {
        h *= 3.28084f;
        unit = platform::localizedString("unit_abbr_ft", "Common");
    }
    if (h > 9999.0f) return format(">9999%@", {unit});
    return format("%@%@", {formatted(h, 0, 0), unit});
}

std::shared_ptr<FindOperation> BodyAtAzFindResultViewController::findOperation() {
    if (!observer()) return nullptr;
    return BodyAtAzimuthFindOperation::initByFindBody(body(), *observer(), static_cast<float>(azimuth_), startDate(),
                                                      endDate());
}

const FindResults& BodyAtAzFindResultViewController::resultsArray() const {
    if (!positiveResults_) return results();
    if (currentStep() < count() || !positiveResults_->empty()) return *positiveResults_;
    return results();
}

std::optional<std::string> BodyAtAzFindResultViewController::noDataMessageForBody(int body) {
    const bool moon = body != 0;
    if (results().empty())
        return platform::localizedString(moon ? "body_at_azimuth_no_result_moon" : "body_at_azimuth_no_result_sun",
                                         "Ephemeris");
    if (!positiveResults_ || positiveResults_->empty())
        return platform::localizedString(
            moon ? "body_at_azimuth_no_positive_result_moon" : "body_at_azimuth_no_positive_result_sun", "Ephemeris");
    return std::nullopt;
}

void BodyAtAzFindResultViewController::didTapAlertOkButton() {
    if ((!positiveResults_ || positiveResults_->empty()) && results().empty())
        FindResultsViewController::didTapAlertOkButton();
}

void BodyAtAzFindResultViewController::didPerformeStepWithResult(
    FindOperation& operation, const std::shared_ptr<SVFindResultBodyAtAzimuth>& result) {
    if (!hasResults()) return;
    if (result && isPositive(body(), *result)) {
        if (!positiveResults_) positiveResults_ = FindResults{};
        positiveResults_->push_back(result);
        appendRow();
    }
    FindResultsViewController::didPerformeStepWithResult(operation, result);
}

void BodyAtAzFindResultViewController::sortTable() {
    const long c = currentColumnSorted_;
    const std::string key = (c == 103 || c == 104) ? "elevation" : c == 105 ? "phase" : "date";
    if (positiveResults_ && !positiveResults_->empty()) sortResults(*positiveResults_, key, ascending_);
    else if (results_) sortResults(*results_, key, ascending_);
    if (findResultsView()) findResultsView()->tableView()->reloadData();
}

void BodyAtAzFindResultViewController::findResultsUnloadView() {
    FindResultsViewController::findResultsUnloadView();
    positiveResults_.reset();
}

void BodyAtAzFindResultViewController::viewDidLoad() {
    FindResultsViewController::viewDidLoad();
    logFindScreenView(body() != 0 ? "Find moon results at azimuth"
                                                                                : "Find sun results at azimuth");
    if (findResultsView()) findResultsView()->tableView()->setSectionHeaderHeight(64);
}

void BodyAtAzFindResultViewController::viewDidAppear(bool animated) {
    FindResultsViewController::viewDidAppear(animated);
    if (!positiveResults_) positiveResults_ = FindResults{};
}

std::string BodyAtAzFindResultViewController::shownAzimuth(double trueAzimuth) const {
    auto manager = azimuthManager();
    return formatted(manager ? manager->azimuthForAzimuthWithTrueNorth(trueAzimuth) : trueAzimuth, 1, 2);
}

std::shared_ptr<platform::View> BodyAtAzFindResultViewController::headerWithTitle(platform::TableView& tv,
                                                                                  const std::string& title,
                                                                                  bool azEl) {
    auto* sv = dynamic_cast<SVTableView*>(&tv);
    if (!sv) return nullptr;
    auto header = sv->tableViewSectionHeaderForHeight(64);
    header->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    tableHeaderView_ =
        BodyAtAzTableHeaderView::initWithFrame(header->bounds(), title, currentColumnSorted_, ascending_, body(), azEl);
    tableHeaderView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    std::weak_ptr<FindResultsViewController> weak = sharedAs<FindResultsViewController>();
    for (auto& column : tableHeaderView_->headers())
        column->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& c) {
            if (auto self = weak.lock()) self->titleTapped(c.tag());
        });
    header->addSubview(tableHeaderView_);
    return header;
}

std::shared_ptr<platform::View> BodyAtAzFindResultViewController::tableViewViewForHeaderInSection(platform::TableView& tv,
                                                                                                 int) {
    const std::string title =
        format(platform::localizedString(body() != 0 ? "find_result_moon_azimuth" : "find_result_sun_azimuth", "Ephemeris"),
               {shownAzimuth(azimuth_)});
    return headerWithTitle(tv, title, false);
}

std::shared_ptr<BodyAtAzViewCell> BodyAtAzFindResultViewController::cellFor(platform::TableView& tv,
                                                                              const SVFindResultBodyAtAzimuth& r,
                                                                              bool azEl) {
    auto cell = std::dynamic_pointer_cast<BodyAtAzViewCell>(tv.dequeueReusableCellWithIdentifier("findResult"));
    if (!cell) cell = BodyAtAzViewCell::create(body(), view()->bounds().size.width, azEl);
    cell->setDisabled(r.date < platform::Date::now());
    const auto& formatters = Formatters::sharedInstance();
    cell->weekNameLabel()->setText(DateEphemeris::weekdayAbbreviation(r.date));
    cell->dateLabel()->setText(formatters.shortDateFormatter().stringFromDate(r.date));
    cell->timeLabel()->setText(formatters.shortTimeFormatter().stringFromDate(r.date));
    auto* icon = cell->icon();
    if (body() != 0) {
        icon->phaseIllumination = r.phase;
        icon->zenithAngle = r.zenithAngle;
        icon->elevation = r.elevation;
        icon->sunElevation = r.sunElevation;
        icon->waxing = r.waxing;
    } else {
        icon->sunElevation = r.elevation;
    }
    icon->setNeedsDisplay();
    return cell;
}

std::shared_ptr<platform::TableViewCell> BodyAtAzFindResultViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    const auto& list = resultsArray();
    if (path.row < 0 || path.row >= static_cast<int>(list.size())) return SVTableViewCell::create(platform::TableViewCellStyle::Default, "empty");
    const auto& r = *list[path.row];
    auto cell = cellFor(tv, r, false);
    cell->firstValueLabel()->setText(format("%@%@", {formatted(r.elevation, 1, 2), "°"}));
    cell->secondValueLabel()->setText(heightText(r.elevation, pinsDistance_));
    return cell;
}

// ---- Screen at an azimuth and elevation -------------------------------------------------------------

std::shared_ptr<FindOperation> BodyAtAzElFindResultViewController::findOperation() {
    if (!observer()) return nullptr;
    auto op = BodyAtAzimuthElevationFindOperation::initByFindBody(body(), *observer(), static_cast<float>(azimuth()),
                                                                  startDate(), endDate());
    op->setAzimuthError(azimuthError_);
    op->setElevation(elevation_);
    op->setElevationError(elevationError_);
    return op;
}

std::optional<std::string> BodyAtAzElFindResultViewController::noDataMessageForBody(int body) {
    if (!results().empty()) return std::nullopt;
    return platform::localizedString(
        body != 0 ? "body_at_azimuth_elevation_no_result_moon" : "body_at_azimuth_elevation_no_result_sun", "Ephemeris");
}

void BodyAtAzElFindResultViewController::sortTable() {
    const long c = currentColumnSorted_;
    const std::string key = c == 104 ? "elevation" : c == 105 ? "phase" : "date";
    if (results_) sortResults(*results_, key, ascending_);
    if (findResultsView()) findResultsView()->tableView()->reloadData();
}

void BodyAtAzElFindResultViewController::viewDidLoad() {
    FindResultsViewController::viewDidLoad();
    logFindScreenView(body() != 0 ? "Find moon results at azimuth&elevation"
                                                                                : "Find sun results at azimuth&elevation");
    if (findResultsView()) findResultsView()->tableView()->setSectionHeaderHeight(64);
}

std::shared_ptr<platform::View> BodyAtAzElFindResultViewController::tableViewViewForHeaderInSection(
    platform::TableView& tv, int) {
    const std::string title = format(
        platform::localizedString(body() != 0 ? "find_result_moon_azimuth_elevation" : "find_result_sun_azimuth_elevation",
                                  "Ephemeris"),
        {shownAzimuth(azimuth()), formatted(azimuthError_, 0, 2), formatted(elevation_, 1, 2),
         formatted(elevationError_, 0, 2)});
    return headerWithTitle(tv, title, true);
}

std::shared_ptr<platform::TableViewCell> BodyAtAzElFindResultViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    const auto& list = resultsArray();
    if (path.row < 0 || path.row >= static_cast<int>(list.size())) return SVTableViewCell::create(platform::TableViewCellStyle::Default, "empty");
    const auto& r = *list[path.row];
    auto cell = cellFor(tv, r, true);
    cell->firstValueLabel()->setText(format("%@%@", {shownAzimuth(r.azimuth), "°"}));
    cell->secondValueLabel()->setText(format("%@%@", {formatted(r.elevation, 1, 2), "°"}));
    return cell;
}

}  // namespace skyvela
