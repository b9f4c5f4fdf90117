#pragma once
// The calendar tab of the moon screen: an endless vertical month grid, every day showing the moon
// as it looks at the place (lit fraction and side at its transit), the principal phases marked and
// the supermoons ringed. The grid holds six months and slides three months whenever it is pulled
// past either end; "Today" recentres it; a tapped day opens the main page on that day.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "info/MoonCalendarMonth.h"
#include "platform/foundation/Calendar.h"
#include "platform/sensors/Location.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

struct MoonInfiniteCalendarDate {
    long year = 0, month = 0, day = 0;
    bool operator==(const MoonInfiniteCalendarDate&) const = default;
};

// --- Views of the grid ---------------------------------------------------------------------

class MoonInfiniteCalendarDayCell : public platform::CollectionViewCell {
public:
    static std::shared_ptr<MoonInfiniteCalendarDayCell> create() {
        return platform::makeShared<MoonInfiniteCalendarDayCell>(platform::Rect{});
    }
    struct Geometry {
        double ringDiameter, ringX, imageSide, numberY;
    };
    // Ring, moon image and day-number placement for a cell of w × h and a number th high.
    static Geometry geometryFor(double w, double h, double textHeight, bool bigScreen);

    MoonInfiniteCalendarDate date;
    std::string dayText;
    bool notThisMonth = false;
    bool today = false;
    std::optional<MoonCalendarDay> moonDayInfo;

    platform::Color textColor() const;
    platform::Color circleColor() const;
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    using platform::CollectionViewCell::CollectionViewCell;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

class MoonInfiniteCalendarMonthHeader : public platform::CollectionReusableView {
public:
    static std::shared_ptr<MoonInfiniteCalendarMonthHeader> create() {
        return platform::makeShared<MoonInfiniteCalendarMonthHeader>(platform::Rect{});
    }
    MoonInfiniteCalendarDate date;
    void setCurrentMonth(bool current);
    bool currentMonth() const { return currentMonth_; }
    const std::shared_ptr<platform::Label>& dateLabel() const { return label_; }
    void layoutSubviews() override;

protected:
    using platform::CollectionReusableView::CollectionReusableView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> label_;
    bool currentMonth_ = false;
};

class MoonInfiniteCalendarDaysOfWeekView : public platform::View {
public:
    static std::shared_ptr<MoonInfiniteCalendarDaysOfWeekView> create(const platform::Calendar& calendar) {
        return platform::makeShared<MoonInfiniteCalendarDaysOfWeekView>(calendar);
    }
    // Names rotated to begin at the first weekday (1 = Sunday).
    static std::vector<std::string> reorderedWeekdaySymbols(const std::vector<std::string>& symbols, long firstWeekday);
    double interitemSpacing() const;
    platform::Size itemSize() const;
    // The names shown: full, short or very short, the longest that fit.
    const std::vector<std::string>& lastSymbolsUsed() const { return lastSymbols_; }
    const std::vector<std::shared_ptr<platform::Label>>& weekdayLabels() const { return labels_; }
    void layoutSubviews() override;

protected:
    explicit MoonInfiniteCalendarDaysOfWeekView(const platform::Calendar& calendar) : platform::View(platform::Rect{}), calendar_(calendar) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void updateWeekdayLabels();
    platform::Calendar calendar_;
    std::vector<std::string> veryShort_, short_, full_, lastSymbols_;
    std::vector<std::shared_ptr<platform::Label>> labels_;
};

class MoonInfiniteCalendarCollectionView;

class MoonInfiniteCalendarCollectionViewDelegate {
public:
    virtual ~MoonInfiniteCalendarCollectionViewDelegate() = default;
    virtual void moonInfiniteCalendarCollectionViewWillLayoutSubviews(MoonInfiniteCalendarCollectionView& view) = 0;
};

class MoonInfiniteCalendarCollectionView : public platform::CollectionView {
public:
    static std::shared_ptr<MoonInfiniteCalendarCollectionView> create(platform::Rect frame,
                                                                      std::shared_ptr<platform::CollectionViewFlowLayout> layout) {
        return platform::makeShared<MoonInfiniteCalendarCollectionView>(frame, std::move(layout));
    }
    void setLayoutDelegate(std::weak_ptr<MoonInfiniteCalendarCollectionViewDelegate> d) { layoutDelegate_ = std::move(d); }
    void layoutSubviews() override;

protected:
    using platform::CollectionView::CollectionView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::weak_ptr<MoonInfiniteCalendarCollectionViewDelegate> layoutDelegate_;
};

// The flow layout of the grid; direction 1 mirrors it for right-to-left languages.
class MoonInfiniteCalendarCollectionViewLayout : public platform::CollectionViewFlowLayout {
public:
    explicit MoonInfiniteCalendarCollectionViewLayout(unsigned direction = 0);
    unsigned direction() const { return direction_; }
    // floor(((width − 6 × spacing) / 7) × 1000) / 1000 by 64 (114 / 90 on big screens).
    static platform::Size itemSizeForWidth(double width, double spacing, bool bigScreen, bool portrait);
    void prepareLayout(platform::CollectionView& cv) override;

private:
    unsigned direction_;
};

// --- The calendar --------------------------------------------------------------------------

class MoonInfiniteCalendarView;

class MoonInfiniteCalendarViewDelegate {
public:
    virtual ~MoonInfiniteCalendarViewDelegate() = default;
    virtual void moonInfiniteCalendarViewDidSelectDate(MoonInfiniteCalendarView& view, platform::Date date) = 0;
};

class MoonInfiniteCalendarView : public platform::View,
                                 public platform::CollectionViewDataSource,
                                 public platform::CollectionViewDelegate,
                                 public MoonInfiniteCalendarCollectionViewDelegate {
public:
    static constexpr int kWindowMonths = 6;
    static std::shared_ptr<MoonInfiniteCalendarView> create(platform::Rect frame, std::optional<platform::Location> location,
                                                            const platform::Calendar& calendar) {
        return platform::makeShared<MoonInfiniteCalendarView>(frame, std::move(location), calendar);
    }
    ~MoonInfiniteCalendarView() override;

    void setDelegate(std::weak_ptr<MoonInfiniteCalendarViewDelegate> d) { delegate_ = std::move(d); }
    void setViewIsRotating(bool r) { viewIsRotating_ = r; }
    void scrollToToday(bool animated) { scrollToDate(today_, animated); }
    void scrollToDate(platform::Date date, bool animated);
    void selectDate(platform::Date date);
    void reloadData();
    void stopScrolling();

    const MoonInfiniteCalendarDate& fromDate() const { return from_; }
    const MoonInfiniteCalendarDate& toDate() const { return to_; }
    std::optional<platform::Date> selectedDate() const { return selected_; }
    platform::Date today() const { return today_; }
    const std::shared_ptr<MoonInfiniteCalendarCollectionView>& collectionView() const { return grid_; }
    const std::shared_ptr<MoonInfiniteCalendarDaysOfWeekView>& daysOfWeekView() const { return weekdays_; }

    // Date arithmetic in the view's calendar.
    platform::Date dateWithoutTimeComponents(platform::Date date) const;
    platform::Date dateWithFirstDayOfMonth(platform::Date date) const;
    platform::Date dateForFirstDayInSection(int section) const;
    int sectionForDate(platform::Date date) const;
    int numberOfWeeksForMonthOfDate(platform::Date date) const;
    // Weekday of the month's first day counted from the calendar's first weekday (0 … 6).
    int offsetForSection(int section) const;
    std::optional<platform::IndexPath> indexPathForDate(platform::Date date) const;
    MoonInfiniteCalendarDate pickerDateFromDate(platform::Date date) const;
    platform::Date dateFromPickerDate(const MoonInfiniteCalendarDate& date) const;
    int numberOfMonths() const { return static_cast<int>((to_.year - from_.year) * 12 + (to_.month - from_.month)); }
    // The day records of a section (computed when the grid asks for its items).
    const std::vector<MoonCalendarDay>* recordsForSection(int section) const;

    void layoutSubviews() override;
    int numberOfSectionsInCollectionView(platform::CollectionView&) override;
    int collectionViewNumberOfItemsInSection(platform::CollectionView&, int section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionViewCellForItemAtIndexPath(platform::CollectionView& cv,
                                                                                       const platform::IndexPath& p) override;
    std::shared_ptr<platform::CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        platform::CollectionView& cv, const std::string& kind, const platform::IndexPath& p) override;
    bool collectionViewShouldSelectItemAtIndexPath(platform::CollectionView& cv, const platform::IndexPath& p) override;
    void collectionViewDidSelectItemAtIndexPath(platform::CollectionView& cv, const platform::IndexPath& p) override;
    std::optional<platform::Size> collectionViewLayoutSizeForItemAtIndexPath(platform::CollectionView& cv,
                                                                             const platform::IndexPath& p) override;
    std::optional<platform::Size> collectionViewLayoutReferenceSizeForHeaderInSection(platform::CollectionView& cv, int s) override;
    void moonInfiniteCalendarCollectionViewWillLayoutSubviews(MoonInfiniteCalendarCollectionView& view) override;

protected:
    MoonInfiniteCalendarView(platform::Rect frame, std::optional<platform::Location> location, const platform::Calendar& calendar);
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    // `y` moved to the nearest offset at which the top edge cuts no month heading and no row of
    // days: up to the top of what it cuts, or down below it (within the offsets the grid takes).
    double restingOffset(double y, bool down) const;
    void shiftDatesByMonths(int months);
    void restoreSelection();
    void prepareGrid();
    void significantTimeChange();
    platform::Calendar calendar_;
    std::optional<platform::Location> location_;
    platform::Date today_;
    MoonInfiniteCalendarDate from_, to_;
    std::optional<platform::Date> selected_;
    std::map<int, std::vector<MoonCalendarDay>> monthsPhases_;
    std::shared_ptr<MoonInfiniteCalendarDaysOfWeekView> weekdays_;
    std::shared_ptr<MoonInfiniteCalendarCollectionView> grid_;
    std::shared_ptr<MoonInfiniteCalendarCollectionViewLayout> layout_;
    std::weak_ptr<MoonInfiniteCalendarViewDelegate> delegate_;
    bool viewIsRotating_ = false;
    bool shifting_ = false;
};

class MoonCalendarViewController : public platform::ViewController, public MoonInfiniteCalendarViewDelegate {
public:
    static constexpr const char* kClassName = "MoonCalendarViewController";
    static std::shared_ptr<MoonCalendarViewController> create(std::optional<platform::Location> location = std::nullopt) {
        return platform::makeShared<MoonCalendarViewController>(std::move(location));
    }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<MoonInfiniteCalendarView>& infiniteCalendar() const { return calendar_; }
    void goToday();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;
    void moonInfiniteCalendarViewDidSelectDate(MoonInfiniteCalendarView& view, platform::Date date) override;

protected:
    explicit MoonCalendarViewController(std::optional<platform::Location> location) : location_(std::move(location)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::optional<platform::Location> location_;
    std::shared_ptr<MoonInfiniteCalendarView> calendar_;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
};

}  // namespace skyvela
