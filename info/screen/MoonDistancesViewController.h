/*
 * Ties three classes into one screen: the controller makes the pages and hands them the location,
 * a page turns a year into three lists, and a cell shows one entry of them. Column numbers 0, 1
 * and 2 mean date, distance and phase in the titles and in the sorting alike. Instances come from
 * the create functions, because the constructors are protected and platform::makeShared is a
 * friend.
 */
#pragma once
// The distances tab of the moon screen: a year's supermoons, perigees and apogees at the screen's
// place (weekday, date, time, distance and the moon's look at that instant), paged endlessly by
// year and sortable by date, distance or phase; a tapped row opens that instant.
#include <memory>
#include <optional>

#include "core/astro/MoonDistancesYear.h"
#include "info/screen/InfoYearPagesViewController.h"
#include "platform/sensors/Location.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIFindBodyImageIcon.h"

namespace skyvela {

// The labels and the icon are null until setUp has run, so update and layoutSubviews depend on it.
// The accessors hand out the live subviews.
class SVMoonDistanceTableViewCell : public SVTableViewCell {
public:
    // The identifier has to equal the one the page dequeues with, or no cell would be reused.
    static std::shared_ptr<SVMoonDistanceTableViewCell> create() {
        return platform::makeShared<SVMoonDistanceTableViewCell>(platform::TableViewCellStyle::Default, "moonDistancesCellId");
    }
    void update(const MoonPhaseDistance& entry);
    const std::shared_ptr<platform::Label>& weekDayLabel() const { return weekday_; }
    const std::shared_ptr<platform::Label>& dateLabel() const { return date_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return time_; }
    const std::shared_ptr<platform::Label>& distanceLabel() const { return distance_; }
    const std::shared_ptr<UIFindBodyImageIcon>& moonImage() const { return moon_; }
    // Only stores the insets and asks for layout; the frames change when layoutSubviews next runs.
    void setSideInsets(double left, double right) { left_ = left; right_ = right; setNeedsLayout(); }
    void layoutSubviews() override;

protected:
    using SVTableViewCell::SVTableViewCell;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> weekday_, date_, time_, distance_;
    std::shared_ptr<UIFindBodyImageIcon> moon_;
    double left_ = 0, right_ = 0;
};

// Holds at most one year at a time and answers the table's questions from it; year_ alone decides
// whether there are rows.
class MoonDistancesYearView : public InfoYearPageView {
public:
    static std::shared_ptr<MoonDistancesYearView> create(std::optional<platform::Location> location) {
        return platform::makeShared<MoonDistancesYearView>(std::move(location));
    }
    // Null before the first result arrives and after clearContent. Callers share the page's
    // object, so they see its lists in the current sort order.
    const std::shared_ptr<MoonDistancesYear>& distances() const { return year_; }
    // Section 0 supermoons, 1 perigees, 2 apogees.
    const std::vector<MoonPhaseDistance>* arrayForSection(int section) const;
    // By date (0), distance (1) or phase (2); the date breaks ties.
    static void sortEntries(std::vector<MoonPhaseDistance>& entries, int column, bool ascending);

    // Fixed at 3 even without a year, when each section counts 0 rows.
    int numberOfSectionsInTableView(platform::TableView&) override { return 3; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;

protected:
    explicit MoonDistancesYearView(std::optional<platform::Location> location)
        : InfoYearPageView(platform::Rect{}), location_(std::move(location)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    InfoTableLoader::Work makeWork(int year) override;
    // Drops only the page's own reference; a job still running keeps the year it is filling.
    void clearContent() override { year_.reset(); }
    void sortContent(int column, bool ascending) override;
    std::optional<platform::Date> dateForRow(const platform::IndexPath& path) const override;

private:
    std::optional<platform::Location> location_;
    std::shared_ptr<MoonDistancesYear> year_;
};

class MoonDistancesViewController : public InfoYearPagesViewController {
public:
    static constexpr const char* kClassName = "MoonDistancesViewController";
    static std::shared_ptr<MoonDistancesViewController> create(std::optional<platform::Location> location = std::nullopt) {
        return platform::makeShared<MoonDistancesViewController>(std::move(location));
    }
    // Null when there is no middle page or it is of another type.
    MoonDistancesYearView* middleYearView() const { return dynamic_cast<MoonDistancesYearView*>(middlePage()); }

protected:
    explicit MoonDistancesViewController(std::optional<platform::Location> location) : location_(std::move(location)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    // Each page gets its own copy of the location, which may be empty.
    std::shared_ptr<InfoYearPageView> makePage() override { return MoonDistancesYearView::create(location_); }
    // The position in this list matches the column number sortEntries expects and the index
    // layoutColumnTitles uses in titles_.
    std::vector<std::pair<std::string, platform::TextAlignment>> columnTitleKeys() const override {
        return {{"date_picker_date", platform::TextAlignment::Left},
                {"ephemeris_distance", platform::TextAlignment::Center},
                {"phase", platform::TextAlignment::Left}};
    }
    bool isSortable() const override { return true; }
    std::string navigationTitleKey() const override { return "moon_distance_title"; }
    std::string analyticsScreenName() const override { return "Moon info: distances"; }
    void layoutColumnTitles(double width, double leftInset, double rightInset) override;

private:
    std::optional<platform::Location> location_;
};

}  // namespace skyvela
