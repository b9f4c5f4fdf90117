/*
 * Fills a two-section table with a year's solstices and equinoxes and aligns the column titles
 * above it. makeWork computes the dates in one closure and hands them over in a second, which
 * stores them in seasons_ and then reports them; the rows read them back through dateForRow. Cells
 * and titles both take their widths from InfoDateColumns at size 15 and add the same 17 and 29
 * point offsets, so a change to one layout has to be made in the other too.
 */
#include "info/screen/SunSeasonsViewController.h"

#include <algorithm>

#include "core/astro/CachedCalendar.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewSectionHeader.h"

namespace skyvela {
namespace {

std::shared_ptr<platform::Label> makeLabel(const platform::Font& font, bool shrinks) {
    auto l = platform::Label::create();
    l->setFont(font);
    l->setTextColor(platform::Color::whiteColor());
    l->setBackgroundColor(platform::Color::clearColor());
    l->setTextAlignment(platform::TextAlignment::Left);
    l->setAdjustsFontSizeToFitWidth(shrinks);
    // Matters for labels with shrinks set: their 15 point text can go down to 9 points (15 × 0.6).
    l->setMinimumScaleFactor(0.6);
    return l;
}

std::string monthName(platform::Date date) {
    static platform::DateFormatter f = [] {
        platform::DateFormatter d;
        d.setDateFormat("LLLL");
        return d;
    }();
    // The formatter is kept between calls, so its zone is set anew each time; otherwise the month
    // would stay in the zone of the first call.
    f.setTimeZone(CachedCalendar::timeZone());
    return f.stringFromDate(date);
}

}  // namespace

void SVSunSeasonsTableViewCell::setUp() {
    SVTableViewCell::setUp();
    weekday_ = makeLabel(platform::Font::boldSystemFont(15), true);
    date_ = makeLabel(platform::Font::boldSystemFont(15), true);
    time_ = makeLabel(platform::Font::systemFont(15), true);
    season_ = makeLabel(platform::Font::systemFont(15), false);
    for (const auto& l : {weekday_, date_, time_, season_}) contentView()->addSubview(l);
}

void SVSunSeasonsTableViewCell::layoutSubviews() {
    SVTableViewCell::layoutSubviews();
    const platform::Rect b = contentView()->bounds();
    const double h = b.size.height, e = left_ + 17;
    const InfoDateColumns c = InfoDateColumns::measured(15);
    if (DevicePlatform::hasBigScreen()) {
        const double g = InfoDateColumns::kTabletGap;
        weekday_->setFrame({e, 0, c.weekday, h});
        date_->setFrame({e + c.weekday + g, 0, c.date, h});
        time_->setFrame({e + c.weekday + g + c.date + g, 0, c.time, h});
    } else {
        // On the phone weekday and date share the line from 12 to 32, and the time stands below
        // it, from 32 to 52.
        weekday_->setFrame({e, 12, c.weekday, 20});
        date_->setFrame({e + c.weekday + InfoDateColumns::kPhoneGap, 12, c.date, 20});
        time_->setFrame({e, 32, c.time, 20});
    }
    const double x = e + c.width(DevicePlatform::hasBigScreen()) + 29;
    // The month takes the width that is left. With no insets and date columns 200 wide, x is 17 +
    // 200 + 29 = 246, leaving 57 of 320; a narrower view gives 0, not a negative width.
    season_->setFrame({x, 0, std::max(0.0, b.size.width - right_ - 17 - x), h});
}

// Indexes are not range-checked: a section other than 0 reads as equinoxes, a row other than 0 as
// the later date of the pair.
std::optional<platform::Date> SunSeasonsYearView::dateAt(const SunSeasonsYear& y, const platform::IndexPath& path) {
    if (path.section == 0) return path.row == 0 ? y.summerSolstice() : y.winterSolstice();
    return path.row == 0 ? y.vernalEquinox() : y.autumnalEquionx();
}

InfoTableLoader::Work SunSeasonsYearView::makeWork(int year) {
    std::weak_ptr<SunSeasonsYearView> weak = sharedAs<SunSeasonsYearView>();
    // Both closures hold the page weakly, so a page dropped meanwhile is not kept alive and its
    // result is discarded.
    return [weak, year]() -> InfoTableLoader::Apply {
        SunSeasonsYear computed(year);
        computed.recalculateDates();
        return [weak, computed] {
            if (auto s = weak.lock()) {
                // Stored before the report, because the row count and the cells read seasons_.
                s->seasons_ = computed;
                s->contentArrived();
            }
        };
    };
}

std::optional<platform::Date> SunSeasonsYearView::dateForRow(const platform::IndexPath& path) const {
    return seasons_ ? dateAt(*seasons_, path) : std::nullopt;
}

std::shared_ptr<platform::TableViewCell> SunSeasonsYearView::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                          const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVSunSeasonsTableViewCell>(tv.dequeueReusableCellWithIdentifier("sunSeasonsCellId"));
    if (!cell) cell = SVSunSeasonsTableViewCell::create();
    const auto date = dateForRow(path);
    const InfoDateTexts t = date ? InfoDateTexts::forDate(*date) : InfoDateTexts{};
    // Each label is set even without a date, since a reused cell still carries the texts of its
    // former row.
    cell->weekDayLabel()->setText(t.weekday);
    cell->dateLabel()->setText(t.date);
    cell->timeLabel()->setText(t.time);
    cell->seasonLabel()->setText(date ? monthName(*date) : "");
    const platform::EdgeInsets in = sideInsets();
    cell->setSideInsets(in.left, in.right);
    return cell;
}

std::shared_ptr<platform::View> SunSeasonsYearView::tableViewViewForHeaderInSection(platform::TableView&, int section) {
    auto header = tableView()->tableViewSectionHeaderForHeight(32);
    header->titleLabel()->setText(platform::localizedString(section == 0 ? "sun_seasons_solstices" : "sun_seasons_equinoxes",
                                                            "Ephemeris"));
    return header;
}

void SunSeasonsViewController::layoutColumnTitles(double width, double leftInset, double) {
    const double w = InfoDateColumns::measured(15).width(DevicePlatform::hasBigScreen());
    titles_[0]->setFrame({leftInset + 17, 37, w, 22});
    const double x = leftInset + 17 + w + 29;
    titles_[1]->setFrame({x, 37, std::max(0.0, width - 17 - x), 22});
}

}  // namespace skyvela
