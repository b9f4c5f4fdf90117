/*
 * Builds one year's table of lunar distances and the column titles above it. A page's makeWork
 * returns a job that computes a fresh year object; the step that job returns stores the object in
 * year_ and reports its arrival. From then on the lists inside year_ feed the row counts, the
 * cells, the tapped dates and the sorting, so a sort reorders the very lists the table reads.
 * While year_ is empty the sections report no rows.
 */
#include "info/screen/MoonDistancesViewController.h"

#include <algorithm>

#include "core/astro/CachedCalendar.h"
#include "info/BodyInfoManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/TextLayout.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewSectionHeader.h"

namespace skyvela {
namespace {

// The 0.6 scale matters only for labels that may shrink: 15-point text can then go down to 9
// points.
std::shared_ptr<platform::Label> makeLabel(const platform::Font& font, platform::TextAlignment alignment, bool shrinks) {
    auto l = platform::Label::create();
    l->setFont(font);
    l->setTextColor(platform::Color::whiteColor());
    l->setBackgroundColor(platform::Color::clearColor());
    l->setTextAlignment(alignment);
    l->setAdjustsFontSizeToFitWidth(shrinks);
    l->setMinimumScaleFactor(0.6);
    return l;
}

const char* const kSectionTitles[] = {"moon_distance_supermoon", "moon_distance_perigees", "moon_distance_apogees"};
const char* const kSectionDescriptions[] = {"moon_distance_supermoon_description", "moon_distance_perigees_description",
                                            "moon_distance_apogees_description"};

}  // namespace

// --- Row -----------------------------------------------------------------------------------

void SVMoonDistanceTableViewCell::setUp() {
    SVTableViewCell::setUp();
    weekday_ = makeLabel(platform::Font::boldSystemFont(15), platform::TextAlignment::Left, true);
    date_ = makeLabel(platform::Font::boldSystemFont(15), platform::TextAlignment::Left, true);
    time_ = makeLabel(platform::Font::systemFont(15), platform::TextAlignment::Left, true);
    distance_ = makeLabel(platform::Font::systemFont(15), platform::TextAlignment::Center, false);
    moon_ = UIFindBodyImageIcon::create({0, 0, 64, 64}, 1);
    for (const auto& l : {weekday_, date_, time_, distance_}) contentView()->addSubview(l);
    contentView()->addSubview(moon_);
}

void SVMoonDistanceTableViewCell::update(const MoonPhaseDistance& e) {
    const InfoDateTexts t = InfoDateTexts::forDate(e.date());
    weekday_->setText(t.weekday);
    date_->setText(t.date);
    time_->setText(t.time);
    distance_->setText(MoonInfoManager::formatDistance(e.distance()));
    // These are plain fields, so setting them redraws nothing; the setNeedsDisplay call after them
    // is what makes a reused cell show the new entry's moon.
    moon_->phaseIllumination = e.phase();
    moon_->zenithAngle = e.zenithAngle();
    moon_->elevation = e.moonElevation();
    moon_->sunElevation = e.sunElevation();
    moon_->waxing = e.waxing();
    moon_->setNeedsDisplay();
    setNeedsLayout();
}

void SVMoonDistanceTableViewCell::layoutSubviews() {
    SVTableViewCell::layoutSubviews();
    const platform::Rect b = contentView()->bounds();
    const double e = left_ + 17, h = b.size.height;
    const InfoDateColumns c = InfoDateColumns::measured(15);
    if (DevicePlatform::hasBigScreen()) {
        const double g = InfoDateColumns::kTabletGap;
        weekday_->setFrame({e, 0, c.weekday, h});
        date_->setFrame({e + c.weekday + g, 0, c.date, h});
        time_->setFrame({e + c.weekday + g + c.date + g, 0, c.time, h});
    } else {
        weekday_->setFrame({e, 12, c.weekday, 20});
        date_->setFrame({e + c.weekday + InfoDateColumns::kPhoneGap, 12, c.date, 20});
        time_->setFrame({e, 32, c.time, 20});
    }
    // The distance is centred between the date column and as much room on the right.
    const double A = e + c.width(DevicePlatform::hasBigScreen());
    // A is taken off both sides, left inset included, which keeps the label's middle at half the
    // row's width. In a row 768 wide with A at 267, the label starts at 279, is 210 wide and ends
    // 279 short of the right edge. Below 2 * A + 24 the width is 0 instead of negative.
    distance_->setFrame({A + 12, 0, std::max(0.0, b.size.width - 2 * A - 24), h});
    moon_->setFrame({b.size.width - right_ - 64, 0, 64, 64});
}

// --- Year page -----------------------------------------------------------------------------

InfoTableLoader::Work MoonDistancesYearView::makeWork(int year) {
    // The weak pointer keeps a pending job from holding the page alive. Location and calendar are
    // read here, before the job runs, so the job touches only the fresh year; the step it returns
    // drops the result if the page is gone.
    std::weak_ptr<MoonDistancesYearView> weak = sharedAs<MoonDistancesYearView>();
    MoonDistancesYear::Location where;
    if (location_) where = {location_->coordinate.latitude, location_->coordinate.longitude};
    // The working calendar travels with the year as a value.
    auto fresh = std::make_shared<MoonDistancesYear>(where, year, CachedCalendar::cachedCalendar());
    return [weak, fresh]() -> InfoTableLoader::Apply {
        fresh->recalculateDistances();
        return [weak, fresh] {
            if (auto s = weak.lock()) {
                s->year_ = fresh;
                s->contentArrived();
            }
        };
    };
}

// Null while there is no year. Sections other than 0 and 1 get the apogees. The pointer aims into
// year_, so it must not be kept across a reload or clearContent.
const std::vector<MoonPhaseDistance>* MoonDistancesYearView::arrayForSection(int section) const {
    if (!year_) return nullptr;
    const MoonDistancesYear& y = *year_;
    return section == 0 ? &y.supermoons() : section == 1 ? &y.perigees() : &y.apogees();
}

void MoonDistancesYearView::sortEntries(std::vector<MoonPhaseDistance>& entries, int column, bool ascending) {
    std::stable_sort(entries.begin(), entries.end(), [column, ascending](const MoonPhaseDistance& a, const MoonPhaseDistance& b) {
        const double ka = column == 1 ? a.distance() : column == 2 ? a.phase() : a.mjd();
        const double kb = column == 1 ? b.distance() : column == 2 ? b.phase() : b.mjd();
        // The direction applies only to the chosen key; equal keys put the earlier date first
        // either way. Two entries of the same distance at MJD 60010 and 60040 keep that order even
        // when distance descends.
        if (ka != kb) return ascending ? ka < kb : ka > kb;
        return a.mjd() < b.mjd();
    });
}

void MoonDistancesYearView::sortContent(int column, bool ascending) {
    if (!year_) return;
    sortEntries(year_->supermoons(), column, ascending);
    sortEntries(year_->perigees(), column, ascending);
    sortEntries(year_->apogees(), column, ascending);
}

int MoonDistancesYearView::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    const auto* list = arrayForSection(section);
    return list ? static_cast<int>(list->size()) : 0;
}

// Reads the list as currently sorted, so a tap gives the date of the entry shown there; a row past
// the end gives none.
std::optional<platform::Date> MoonDistancesYearView::dateForRow(const platform::IndexPath& path) const {
    const auto* list = arrayForSection(path.section);
    if (!list || path.row >= static_cast<int>(list->size())) return std::nullopt;
    return (*list)[path.row].date();
}

// Needs a loaded year and a row inside its list; without a year the count above is 0, so there is
// no row to ask for.
std::shared_ptr<platform::TableViewCell> MoonDistancesYearView::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                             const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVMoonDistanceTableViewCell>(tv.dequeueReusableCellWithIdentifier("moonDistancesCellId"));
    if (!cell) cell = SVMoonDistanceTableViewCell::create();
    cell->update((*arrayForSection(path.section))[path.row]);
    const platform::EdgeInsets in = sideInsets();
    cell->setSideInsets(in.left, in.right);
    return cell;
}

std::shared_ptr<platform::View> MoonDistancesYearView::tableViewViewForHeaderInSection(platform::TableView&, int section) {
    auto header = tableView()->tableViewSectionHeaderForHeight(32);
    const platform::EdgeInsets in = sideInsets();
    const double width = tableView()->bounds().size.width;
    auto title = makeLabel(platform::Font::boldSystemFont(15), platform::TextAlignment::Left, false);
    title->setText(platform::localizedString(kSectionTitles[section], "Ephemeris"));
    title->setFrame({in.left + 17, 0, std::max(0.0, width - in.left - in.right - 34), 32});
    header->setTitleLabel(title);
    auto description = makeLabel(platform::Font::systemFont(10), platform::TextAlignment::Left, false);
    description->setText(platform::localizedString(kSectionDescriptions[section], "Ephemeris"));
    // The title's frame spans the header, so its text is measured to find where it ends. A title
    // 90 wide with no inset puts the description at 17 + 90 + 10 = 117.
    const platform::Size ts = platform::measureText(title->text(), title->font());
    const platform::Size ds = platform::measureText(description->text(), description->font());
    const double x = in.left + 17 + ts.width + 10, y = (ts.height - ds.height) / 2;
    description->setFrame({x, y, std::max(0.0, width - x), 32 - y});
    header->addSubview(description);
    return header;
}

// --- Page ----------------------------------------------------------------------------------

void MoonDistancesViewController::layoutColumnTitles(double width, double leftInset, double rightInset) {
    // Repeats the cell's arithmetic: end corresponds to A there, with the same 12-point gaps and
    // 64-wide moon column. Changing one without the other moves the titles off their columns.
    const double w = InfoDateColumns::measured(15).width(DevicePlatform::hasBigScreen());
    titles_[0]->setFrame({leftInset + 17, 38, w, 26});
    const double end = leftInset + 17 + w;
    titles_[1]->setFrame({end + 12, 38, std::max(0.0, width - 2 * end - 24), 26});
    titles_[2]->setFrame({width - rightInset - 64, 38, 64, 26});
}

}  // namespace skyvela
