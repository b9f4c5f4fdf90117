/*
 * A controller supplies pages and titles, a page owns the dates of one year, and a cell lays out
 * one row. The page keeps its dates in an optional: while it is empty the table has no rows and
 * dateForRow gives no date, so the page can be on screen before its year is computed. The
 * overrides fill in hooks declared by the base classes.
 */
#pragma once
// The seasons tab of the sun screen: the year's solstices and equinoxes (weekday, date, time,
// month) in the working zone, paged endlessly by year; a tapped row opens that day.
#include <memory>
#include <optional>

#include "core/astro/SunSeasonsYear.h"
#include "info/screen/InfoYearPagesViewController.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

class SVSunSeasonsTableViewCell : public SVTableViewCell {
public:
    static std::shared_ptr<SVSunSeasonsTableViewCell> create() {
        // The identifier must stay equal to the one the page dequeues with, or cells would not be
        // found for reuse.
        return platform::makeShared<SVSunSeasonsTableViewCell>(platform::TableViewCellStyle::Default, "sunSeasonsCellId");
    }
    // The label getters return null pointers until setUp has created the labels.
    const std::shared_ptr<platform::Label>& weekDayLabel() const { return weekday_; }
    const std::shared_ptr<platform::Label>& dateLabel() const { return date_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return time_; }
    const std::shared_ptr<platform::Label>& seasonLabel() const { return season_; }
    // The insets are read in layoutSubviews, so a new layout is requested; without it a reused
    // cell would keep its old frames.
    void setSideInsets(double left, double right) { left_ = left; right_ = right; setNeedsLayout(); }
    void layoutSubviews() override;

protected:
    using SVTableViewCell::SVTableViewCell;
    void setUp() override;
    // Lets makeShared reach the protected constructor.
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> weekday_, date_, time_, season_;
    double left_ = 0, right_ = 0;
};

class SunSeasonsYearView : public InfoYearPageView {
public:
    static std::shared_ptr<SunSeasonsYearView> create() { return platform::makeShared<SunSeasonsYearView>(platform::Rect{}); }
    // The shown year's dates (none until it arrives).
    const std::optional<SunSeasonsYear>& seasons() const { return seasons_; }
    // Section 0: summer and winter solstice; section 1: vernal and autumnal equinox.
    static std::optional<platform::Date> dateAt(const SunSeasonsYear& year, const platform::IndexPath& path);

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    // Two rows per section once the dates are there. The section count stays 2 either way, so
    // clearing the dates removes rows but not sections.
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return seasons_ ? 2 : 0; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;

protected:
    using InfoYearPageView::InfoYearPageView;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    InfoTableLoader::Work makeWork(int year) override;
    void clearContent() override { seasons_.reset(); }
    // The row order is fixed by dateAt, so a sort request changes nothing.
    void sortContent(int, bool) override {}
    std::optional<platform::Date> dateForRow(const platform::IndexPath& path) const override;

private:
    std::optional<SunSeasonsYear> seasons_;
};

class SunSeasonsViewController : public InfoYearPagesViewController {
public:
    static constexpr const char* kClassName = "SunSeasonsViewController";
    static std::shared_ptr<SunSeasonsViewController> create() { return platform::makeShared<SunSeasonsViewController>(); }
    // Null when there is no middle page or it is of another type. The pointer does not own the
    // page and must not be kept beyond its life.
    SunSeasonsYearView* middleYearView() const { return dynamic_cast<SunSeasonsYearView*>(middlePage()); }

protected:
    SunSeasonsViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    std::shared_ptr<InfoYearPageView> makePage() override { return SunSeasonsYearView::create(); }
    // The order counts: layoutColumnTitles puts title 0 over the weekday, date and time columns
    // and title 1 over the months.
    std::vector<std::pair<std::string, platform::TextAlignment>> columnTitleKeys() const override {
        return {{"date_picker_date", platform::TextAlignment::Left}, {"sun_seasons_month", platform::TextAlignment::Left}};
    }
    std::string navigationTitleKey() const override { return "sun_seasons_title"; }
    std::string analyticsScreenName() const override { return "Sun info: seasons"; }
    void layoutColumnTitles(double width, double leftInset, double rightInset) override;
};

}  // namespace skyvela
