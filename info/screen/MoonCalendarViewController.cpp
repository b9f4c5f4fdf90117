#include "info/screen/MoonCalendarViewController.h"

#include "info/screen/InfoScreenView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

constexpr const char* kDayCellId = "MoonInfinitecalendarDayViewCellIdentifier";
constexpr const char* kMonthHeaderId = "MoonInfiniteCalendarViewMonthHeaderIdentifier";
constexpr double kPi = 3.14159265358979323846;

bool bigScreen() { return DevicePlatform::hasBigScreen(); }
double margin() { return bigScreen() ? 10 : 5; }
double spacing() { return bigScreen() ? 40 : 8; }
platform::Font dayFont() { return platform::Font::systemFont(bigScreen() ? 15 : 12); }
// The month names are the application's red made a little lighter, so that they read on the dark
// panel (4.8:1; the red itself gives 4.35:1).
platform::Color monthNameColor() { return platform::Color(252 / 255.0, 96 / 255.0, 36 / 255.0); }

platform::DateFormatter formatterFor(const platform::Calendar& calendar) {
    platform::DateFormatter f;
    f.setLocale(calendar.locale());
    f.setTimeZone(calendar.timeZone());
    return f;
}

}  // namespace

// --- Day cell ------------------------------------------------------------------------------

void MoonInfiniteCalendarDayCell::setUp() {
    platform::CollectionViewCell::setUp();
    setBackgroundColor(platform::Color::clearColor());
}

MoonInfiniteCalendarDayCell::Geometry MoonInfiniteCalendarDayCell::geometryFor(double w, double h, double th, bool big) {
    Geometry g;
    g.ringDiameter = std::min(w, h - 5 - th - 10);
    g.ringX = (w - g.ringDiameter) / 2;
    g.imageSide = g.ringDiameter * (big ? 0.78 : 0.65);
    g.numberY = g.ringDiameter + 6;
    return g;
}

platform::Color MoonInfiniteCalendarDayCell::textColor() const {
    return today ? uiColor(ColorConstants::skyvelaBlue()) : platform::Color::whiteColor();
}

platform::Color MoonInfiniteCalendarDayCell::circleColor() const {
    if (moonDayInfo && moonDayInfo->isSupermoon) return uiColor(ColorConstants::skyvelaYellow());
    return today ? uiColor(ColorConstants::skyvelaBlue()) : uiColor(ColorConstants::menuButtonColor());
}

void MoonInfiniteCalendarDayCell::layoutSubviews() {
    platform::CollectionViewCell::layoutSubviews();
    setNeedsDisplay();
}

void MoonInfiniteCalendarDayCell::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::CollectionViewCell::draw(ctx, rect);
    if (!moonDayInfo || notThisMonth) return;
    static const std::shared_ptr<platform::Image> moon = platform::Image::named("moon");
    const double W = bounds().size.width, H = bounds().size.height;
    const platform::Font font = dayFont();
    const platform::Size ts = platform::measureText(dayText, font);
    const Geometry g = geometryFor(W, H, ts.height, bigScreen());
    const platform::Rect S{g.ringX, 0, g.ringDiameter, g.ringDiameter};
    ctx.setStrokeColor(circleColor());
    ctx.setLineWidth(2);
    ctx.strokeEllipse({S.origin.x + 1, 1, g.ringDiameter - 2, g.ringDiameter - 2});
    platform::drawText(ctx, dayText, platform::Point{(W - ts.width) / 2, g.numberY}, font, textColor());

    const MoonCalendarDay& d = *moonDayInfo;
    if (d.phase != -1) {
        const double F = bigScreen() ? 9 : 7;
        const platform::Rect m{S.origin.x + S.size.width - F, g.numberY + (ts.height - F) / 2 + 1, F, F};
        ctx.setFillColor(textColor());
        ctx.setStrokeColor(textColor());
        if (d.phase == 0) {
            ctx.setLineWidth(1.5);
            ctx.strokeEllipse({m.origin.x + 0.75, m.origin.y + 0.75, F - 1.5, F - 1.5});
        } else if (d.phase == 2) {
            ctx.fillEllipse(m);
        } else {
            const double cy = m.origin.y + F / 2;
            ctx.beginPath();
            if (d.isWaxing) {
                // The right half of the disc centred in the square.
                ctx.addArc({m.origin.x + F / 2, cy}, F / 2, -kPi / 2, kPi / 2, true);  // clockwise on screen: top, right, bottom
            } else {
                // The left half of a disc centred on the square's right edge.
                ctx.addArc({m.origin.x + F, cy}, F / 2, kPi / 2, 3 * kPi / 2, true);  // bottom, left, top
            }
            ctx.closePath();
            ctx.fillPath();
        }
    }
    const double A = g.imageSide;
    const platform::Point c{S.origin.x + g.ringDiameter / 2, g.ringDiameter / 2};
    if (moon) {
        // The picture is square; the moon is its disc.
        ctx.saveGState();
        ctx.beginPath();
        ctx.addEllipseInRect({c.x - A / 2, c.y - A / 2, A, A});
        ctx.clip();
        ctx.drawImage(*moon, {c.x - A / 2, c.y - A / 2, A, A});
        ctx.restoreGState();
    }
    const double k = d.phaseIllumination;
    if (k < 1) {
        const double r = A / 2, s = d.isWaxing ? -1 : 1;
        ctx.saveGState();
        ctx.translate(c.x, c.y);
        ctx.beginPath();
        ctx.moveTo({0, r});
        for (int deg = 90; deg <= 260; deg += 10) {
            const double t = deg * kPi / 180, chord = r * std::fabs(std::cos(t));
            ctx.addLineTo({s * chord * (2 * k - 1), r * std::sin(t)});
        }
        for (int deg = 270; deg <= 440; deg += 10) {
            const double t = deg * kPi / 180;
            ctx.addLineTo({s * r * std::cos(t), r * std::sin(t)});
        }
        ctx.closePath();
        ctx.setFillColor(platform::Color::blackColor());
        ctx.fillPath();
        ctx.restoreGState();
    }
}

// --- Month header --------------------------------------------------------------------------

void MoonInfiniteCalendarMonthHeader::setUp() {
    platform::CollectionReusableView::setUp();
    setBackgroundColor(platform::Color::clearColor());
    label_ = platform::Label::create();
    label_->setBackgroundColor(platform::Color::clearColor());
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setFont(platform::Font::systemFont(15));
    label_->setTextColor(monthNameColor());
    addSubview(label_);
}

void MoonInfiniteCalendarMonthHeader::setCurrentMonth(bool current) {
    currentMonth_ = current;
    // The current month looks like the others.
    label_->setTextColor(monthNameColor());
}

void MoonInfiniteCalendarMonthHeader::layoutSubviews() {
    platform::CollectionReusableView::layoutSubviews();
    label_->setFrame(bounds());
}

// --- Weekday row ---------------------------------------------------------------------------

std::vector<std::string> MoonInfiniteCalendarDaysOfWeekView::reorderedWeekdaySymbols(const std::vector<std::string>& symbols,
                                                                                    long firstWeekday) {
    if (firstWeekday <= 1 || symbols.empty()) return symbols;
    const size_t at = static_cast<size_t>(firstWeekday - 1) % symbols.size();
    std::vector<std::string> out(symbols.begin() + at, symbols.end());
    out.insert(out.end(), symbols.begin(), symbols.begin() + at);
    return out;
}

void MoonInfiniteCalendarDaysOfWeekView::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    const platform::DateFormatter f = formatterFor(calendar_);
    const long first = calendar_.firstWeekday();
    veryShort_ = reorderedWeekdaySymbols(f.veryShortStandaloneWeekdaySymbols(), first);
    short_ = reorderedWeekdaySymbols(f.shortStandaloneWeekdaySymbols(), first);
    full_ = reorderedWeekdaySymbols(f.standaloneWeekdaySymbols(), first);
}

double MoonInfiniteCalendarDaysOfWeekView::interitemSpacing() const { return spacing(); }

platform::Size MoonInfiniteCalendarDaysOfWeekView::itemSize() const {
    const platform::EdgeInsets in = safeAreaInsets();
    const double w = std::floor(((bounds().size.width - in.left - in.right - 2 * margin() - 6 * spacing()) / 7) * 1000) / 1000;
    return {std::max(0.0, w), bounds().size.height};
}

void MoonInfiniteCalendarDaysOfWeekView::updateWeekdayLabels() {
    const platform::Font font = dayFont();
    const double width = itemSize().width;
    auto widest = [&font](const std::vector<std::string>& names) {
        double w = 0;
        for (const auto& n : names) w = std::max(w, std::ceil(platform::measureText(n, font).width));
        return w;
    };
    const std::vector<std::string>& chosen = widest(full_) <= width ? full_ : widest(short_) <= width ? short_ : veryShort_;
    if (chosen == lastSymbols_) return;
    if (labels_.empty()) {
        for (size_t i = 0; i < chosen.size(); ++i) {
            auto l = platform::Label::create();
            l->setTextAlignment(platform::TextAlignment::Center);
            l->setBackgroundColor(platform::Color::clearColor());
            l->setTextColor(platform::Color::whiteColor());
            addSubview(l);
            labels_.push_back(l);
        }
    }
    for (size_t i = 0; i < labels_.size() && i < chosen.size(); ++i) {
        labels_[i]->setFont(font);
        labels_[i]->setText(chosen[i]);
    }
    lastSymbols_ = chosen;
}

void MoonInfiniteCalendarDaysOfWeekView::layoutSubviews() {
    platform::View::layoutSubviews();
    updateWeekdayLabels();
    const platform::Size item = itemSize();
    const bool rtl = calendar_.locale().isRightToLeft();
    // Over the days' columns, clear of the notch in landscape.
    const platform::EdgeInsets in = safeAreaInsets();
    double x = rtl ? bounds().size.width - in.right - margin() - item.width : in.left + margin();
    for (const auto& l : labels_) {
        l->setFrame({x, 0, item.width, item.height});
        x += (rtl ? -1 : 1) * (item.width + spacing());
    }
}

// --- Grid and layout -----------------------------------------------------------------------

void MoonInfiniteCalendarCollectionView::setUp() {
    platform::CollectionView::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
}

void MoonInfiniteCalendarCollectionView::layoutSubviews() {
    if (auto d = layoutDelegate_.lock()) d->moonInfiniteCalendarCollectionViewWillLayoutSubviews(*this);
    platform::CollectionView::layoutSubviews();
}

MoonInfiniteCalendarCollectionViewLayout::MoonInfiniteCalendarCollectionViewLayout(unsigned direction) : direction_(direction) {
    minimumLineSpacing = 0;
    minimumInteritemSpacing = spacing();
}

platform::Size MoonInfiniteCalendarCollectionViewLayout::itemSizeForWidth(double width, double s, bool big, bool portrait) {
    const double w = std::floor(((width - 6 * s) / 7) * 1000) / 1000;
    return {std::max(0.0, w), big ? (portrait ? 114.0 : 90.0) : 64.0};
}

void MoonInfiniteCalendarCollectionViewLayout::prepareLayout(platform::CollectionView& cv) {
    platform::CollectionViewFlowLayout::prepareLayout(cv);
    if (direction_ != 1) return;
    const double width = cv.bounds().size.width;
    for (auto& a : all_) a.frame.origin.x = width - a.frame.size.width - a.frame.origin.x;
}

// --- Calendar view -------------------------------------------------------------------------

MoonInfiniteCalendarView::MoonInfiniteCalendarView(platform::Rect frame, std::optional<platform::Location> location,
                                                   const platform::Calendar& calendar)
    : platform::View(frame), calendar_(calendar), location_(std::move(location)) {}

MoonInfiniteCalendarView::~MoonInfiniteCalendarView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void MoonInfiniteCalendarView::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    today_ = dateWithoutTimeComponents(platform::Date::now());
    const platform::Date first = dateWithFirstDayOfMonth(today_);
    from_ = pickerDateFromDate(*calendar_.dateByAddingUnit(platform::CalendarUnit::Month, -3, first));
    to_ = pickerDateFromDate(*calendar_.dateByAddingUnit(platform::CalendarUnit::Month, 3, first));
    std::weak_ptr<MoonInfiniteCalendarView> weak = sharedAs<MoonInfiniteCalendarView>();
    platform::NotificationCenter::defaultCenter().addObserver(this, platform::Application::kSignificantTimeChangeNotification,
                                                              [weak](const platform::Notification&) {
                                                                  if (auto s = weak.lock()) s->significantTimeChange();
                                                              });
    weekdays_ = MoonInfiniteCalendarDaysOfWeekView::create(calendar_);
    addSubview(weekdays_);
    layout_ = std::make_shared<MoonInfiniteCalendarCollectionViewLayout>(calendar_.locale().isRightToLeft() ? 1 : 0);
    grid_ = MoonInfiniteCalendarCollectionView::create(bounds(), layout_);
    auto self = sharedAs<MoonInfiniteCalendarView>();
    grid_->setDataSource(std::static_pointer_cast<platform::CollectionViewDataSource>(self));
    grid_->setCollectionDelegate(std::static_pointer_cast<platform::CollectionViewDelegate>(self));
    grid_->setLayoutDelegate(std::static_pointer_cast<MoonInfiniteCalendarCollectionViewDelegate>(self));
    grid_->registerCell(kDayCellId, [] { return MoonInfiniteCalendarDayCell::create(); });
    grid_->registerSupplementaryView(platform::CollectionViewFlowLayout::kElementKindSectionHeader, kMonthHeaderId,
                                     [] { return MoonInfiniteCalendarMonthHeader::create(); });
    addSubview(grid_);
    layoutIfNeeded();
    scrollToToday(false);
}

platform::Date MoonInfiniteCalendarView::dateWithoutTimeComponents(platform::Date date) const {
    return DateEphemeris::dateWithStartDateTime(date, calendar_);
}

platform::Date MoonInfiniteCalendarView::dateWithFirstDayOfMonth(platform::Date date) const {
    auto d = pickerDateFromDate(date);
    d.day = 1;
    return dateFromPickerDate(d);
}

MoonInfiniteCalendarDate MoonInfiniteCalendarView::pickerDateFromDate(platform::Date date) const {
    const auto c = calendar_.components(platform::CalendarUnit::Year | platform::CalendarUnit::Month | platform::CalendarUnit::Day, date);
    return {c.year.value_or(0), c.month.value_or(1), c.day.value_or(1)};
}

platform::Date MoonInfiniteCalendarView::dateFromPickerDate(const MoonInfiniteCalendarDate& d) const {
    platform::DateComponents c;
    c.year = d.year;
    c.month = d.month;
    c.day = d.day;
    c.hour = 0;
    c.minute = 0;
    c.second = 0;
    return calendar_.dateFromComponents(c).value_or(platform::Date());
}

platform::Date MoonInfiniteCalendarView::dateForFirstDayInSection(int section) const {
    return *calendar_.dateByAddingUnit(platform::CalendarUnit::Month, section, dateFromPickerDate(from_));
}

int MoonInfiniteCalendarView::sectionForDate(platform::Date date) const {
    const auto d = pickerDateFromDate(date);
    return static_cast<int>((d.year - from_.year) * 12 + (d.month - from_.month));
}

int MoonInfiniteCalendarView::offsetForSection(int section) const {
    const platform::Date first = dateForFirstDayInSection(section);
    const long weekday = calendar_.component(platform::CalendarUnit::Weekday, first);
    return static_cast<int>(((weekday - calendar_.firstWeekday()) % 7 + 7) % 7);
}

int MoonInfiniteCalendarView::numberOfWeeksForMonthOfDate(platform::Date date) const {
    const platform::Date first = dateWithFirstDayOfMonth(date);
    const long weekday = calendar_.component(platform::CalendarUnit::Weekday, first);
    const int offset = static_cast<int>(((weekday - calendar_.firstWeekday()) % 7 + 7) % 7);
    const int days = static_cast<int>(DateEphemeris::numberOfDaysInMonth(first));
    return (offset + days + 6) / 7;
}

std::optional<platform::IndexPath> MoonInfiniteCalendarView::indexPathForDate(platform::Date date) const {
    const int section = sectionForDate(date);
    if (section < 0 || section >= numberOfMonths()) return std::nullopt;
    return platform::IndexPath{section, offsetForSection(section) + static_cast<int>(pickerDateFromDate(date).day) - 1};
}

const std::vector<MoonCalendarDay>* MoonInfiniteCalendarView::recordsForSection(int section) const {
    const auto it = monthsPhases_.find(section);
    return it == monthsPhases_.end() ? nullptr : &it->second;
}

void MoonInfiniteCalendarView::layoutSubviews() {
    const platform::Size before = grid_->contentSize();
    const double fraction = before.height > 0 ? grid_->contentOffset().y / before.height : 0;
    platform::View::layoutSubviews();
    const platform::Rect b = bounds();
    const double rowHeight = bigScreen() ? 36 : (DevicePlatform::isPortrait() ? 22 : 26);
    // The weekdays and the days keep clear of the notch in landscape.
    const platform::EdgeInsets in = safeAreaInsets();
    const double width = std::max(0.0, b.size.width - in.left - in.right);
    weekdays_->setFrame({0, 0, b.size.width, rowHeight});
    grid_->setFrame({in.left + margin(), rowHeight, std::max(0.0, width - 2 * margin()), std::max(0.0, b.size.height - rowHeight)});
    prepareGrid();
    // As far down the months as before, resting on a row's top (a new width gives rows of a new
    // height).
    grid_->setContentOffset({0, restingOffset(fraction * grid_->contentSize().height, false)});
}

double MoonInfiniteCalendarView::restingOffset(double y, bool down) const {
    const double top = grid_->adjustedContentInset().top;
    const double lowest = grid_->minimumContentOffset().y, highest = grid_->maximumContentOffset().y;
    y = std::clamp(y, lowest, std::max(lowest, highest));
    const double line = y + top;
    for (const auto& a : layout_->layoutAttributesForElementsInRect({0, line - 1, grid_->bounds().size.width, 2})) {
        if (a.frame.minY() >= line - 0.5 || a.frame.maxY() <= line + 0.5) continue;
        const double below = a.frame.maxY() - top;
        return down && below <= highest ? below : std::max(lowest, a.frame.minY() - top);
    }
    return y;
}

void MoonInfiniteCalendarView::prepareGrid() {
    layout_->minimumInteritemSpacing = spacing();
    layout_->headerReferenceSize = {grid_->bounds().size.width, 40};
    layout_->itemSize = MoonInfiniteCalendarCollectionViewLayout::itemSizeForWidth(grid_->bounds().size.width, spacing(), bigScreen(),
                                                                                 DevicePlatform::isPortrait());
    layout_->invalidateLayout();
    // The item counts fill the records the cells read.
    const int sections = numberOfSectionsInCollectionView(*grid_);
    for (int s = 0; s < sections; ++s) collectionViewNumberOfItemsInSection(*grid_, s);
    layout_->prepareLayout(*grid_);
    grid_->setContentSize(layout_->collectionViewContentSize());
}

void MoonInfiniteCalendarView::reloadData() {
    grid_->reloadData();
    prepareGrid();
    restoreSelection();
}

int MoonInfiniteCalendarView::numberOfSectionsInCollectionView(platform::CollectionView&) { return numberOfMonths(); }

int MoonInfiniteCalendarView::collectionViewNumberOfItemsInSection(platform::CollectionView&, int section) {
    const platform::Date first = dateForFirstDayInSection(section);
    monthsPhases_[section] = moonCalendarDaysForMonth(first, location_, calendar_);
    return 7 * numberOfWeeksForMonthOfDate(first);
}

std::shared_ptr<platform::CollectionViewCell> MoonInfiniteCalendarView::collectionViewCellForItemAtIndexPath(platform::CollectionView& cv,
                                                                                                          const platform::IndexPath& p) {
    auto cell = std::static_pointer_cast<MoonInfiniteCalendarDayCell>(cv.dequeueReusableCell(kDayCellId, p));
    const platform::Date first = dateForFirstDayInSection(p.section);
    const int index = p.row - offsetForSection(p.section);
    const platform::Date day = *calendar_.dateByAddingUnit(platform::CalendarUnit::Day, index, first);
    const auto sectionDate = pickerDateFromDate(first);
    cell->date = pickerDateFromDate(day);
    cell->dayText = std::to_string(cell->date.day);
    cell->notThisMonth = cell->date.year != sectionDate.year || cell->date.month != sectionDate.month;
    cell->today = !cell->notThisMonth && cell->date == pickerDateFromDate(today_);
    cell->moonDayInfo.reset();
    if (!cell->notThisMonth) {
        if (const auto* records = recordsForSection(p.section); records && index >= 0 && index < static_cast<int>(records->size())) {
            cell->moonDayInfo = (*records)[index];
        }
    }
    cell->setNeedsDisplay();
    return cell;
}

std::shared_ptr<platform::CollectionReusableView> MoonInfiniteCalendarView::collectionViewViewForSupplementaryElementOfKindAtIndexPath(
    platform::CollectionView& cv, const std::string& kind, const platform::IndexPath& p) {
    if (kind != platform::CollectionViewFlowLayout::kElementKindSectionHeader) return nullptr;
    auto header = std::static_pointer_cast<MoonInfiniteCalendarMonthHeader>(cv.dequeueReusableSupplementaryView(kind, kMonthHeaderId, p));
    const platform::Date first = dateForFirstDayInSection(p.section);
    header->date = pickerDateFromDate(first);
    static thread_local platform::DateFormatter months = formatterFor(calendar_);
    const auto names = months.standaloneMonthSymbols();
    std::string name = header->date.month >= 1 && header->date.month <= static_cast<long>(names.size()) ? names[header->date.month - 1] : "";
    std::string text = name + " " + std::to_string(header->date.year);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    header->dateLabel()->setText(text);
    const auto now = pickerDateFromDate(today_);
    header->setCurrentMonth(now.year == header->date.year && now.month == header->date.month);
    return header;
}

bool MoonInfiniteCalendarView::collectionViewShouldSelectItemAtIndexPath(platform::CollectionView& cv, const platform::IndexPath& p) {
    auto cell = std::dynamic_pointer_cast<MoonInfiniteCalendarDayCell>(cv.cellForItemAtIndexPath(p));
    return cell && !cell->notThisMonth;
}

void MoonInfiniteCalendarView::collectionViewDidSelectItemAtIndexPath(platform::CollectionView& cv, const platform::IndexPath& p) {
    auto cell = std::dynamic_pointer_cast<MoonInfiniteCalendarDayCell>(cv.cellForItemAtIndexPath(p));
    if (!cell || cell->notThisMonth) return;
    const platform::Date date = dateFromPickerDate(cell->date);
    selectDate(date);
    if (auto d = delegate_.lock()) d->moonInfiniteCalendarViewDidSelectDate(*this, date);
}

std::optional<platform::Size> MoonInfiniteCalendarView::collectionViewLayoutSizeForItemAtIndexPath(platform::CollectionView&,
                                                                                                   const platform::IndexPath&) {
    return layout_->itemSize;
}

std::optional<platform::Size> MoonInfiniteCalendarView::collectionViewLayoutReferenceSizeForHeaderInSection(platform::CollectionView&, int) {
    return layout_->headerReferenceSize;
}

void MoonInfiniteCalendarView::selectDate(platform::Date date) {
    if (selected_ && *selected_ == date) return;
    if (selected_) {
        if (auto p = indexPathForDate(*selected_)) grid_->deselectItemAtIndexPath(*p, false);
    }
    selected_ = date;
    restoreSelection();
}

void MoonInfiniteCalendarView::restoreSelection() {
    if (!selected_) return;
    if (auto p = indexPathForDate(*selected_)) grid_->selectItemAtIndexPath(*p, false, platform::CollectionViewScrollPosition::None);
}

void MoonInfiniteCalendarView::moonInfiniteCalendarCollectionViewWillLayoutSubviews(MoonInfiniteCalendarCollectionView& view) {
    if (viewIsRotating_ || shifting_) return;
    const double y = view.contentOffset().y;
    if (y < 0) shiftDatesByMonths(-3);
    else if (y > view.contentSize().height - view.bounds().size.height && view.contentSize().height > view.bounds().size.height) shiftDatesByMonths(3);
}

void MoonInfiniteCalendarView::shiftDatesByMonths(int months) {
    const auto visible = grid_->indexPathsForVisibleItems();
    if (visible.empty()) return;
    shifting_ = true;
    const int anchorSection = std::min_element(visible.begin(), visible.end(), [](const auto& a, const auto& b) {
                                  return a.section != b.section ? a.section < b.section : a.row < b.row;
                              })->section;
    const platform::Date anchorMonth = dateForFirstDayInSection(anchorSection);
    auto screenY = [this](int section) {
        const auto a = layout_->layoutAttributesForItemAtIndexPath({section, 0});
        return a ? a->frame.origin.y - grid_->contentOffset().y : 0.0;
    };
    const double before = screenY(anchorSection);
    from_ = pickerDateFromDate(*calendar_.dateByAddingUnit(platform::CalendarUnit::Month, months, dateFromPickerDate(from_)));
    to_ = pickerDateFromDate(*calendar_.dateByAddingUnit(platform::CalendarUnit::Month, months, dateFromPickerDate(to_)));
    grid_->reloadData();
    prepareGrid();
    restoreSelection();
    const int newSection = sectionForDate(anchorMonth);
    const double after = screenY(newSection);
    grid_->setContentOffset({0, grid_->contentOffset().y + (after - before)});
    shifting_ = false;
}

void MoonInfiniteCalendarView::scrollToDate(platform::Date date, bool animated) {
    const platform::Date first = dateWithFirstDayOfMonth(date);
    from_ = pickerDateFromDate(*calendar_.dateByAddingUnit(platform::CalendarUnit::Month, -3, first));
    to_ = pickerDateFromDate(*calendar_.dateByAddingUnit(platform::CalendarUnit::Month, 3, first));
    shifting_ = true;
    grid_->reloadData();
    prepareGrid();
    restoreSelection();
    shifting_ = false;
    const auto path = indexPathForDate(date);
    if (!path) return;
    const auto item = layout_->layoutAttributesForItemAtIndexPath(*path);
    const auto header = layout_->layoutAttributesForSupplementaryView(platform::CollectionViewFlowLayout::kElementKindSectionHeader,
                                                                      {path->section, 0});
    if (!item || !header) return;
    const platform::EdgeInsets inset = grid_->contentInset();
    const double available = grid_->bounds().size.height - inset.top - inset.bottom;
    const double maxY = std::max(0.0, grid_->contentSize().height - grid_->bounds().size.height);
    double y;
    if (item->frame.origin.y + item->frame.size.height - header->frame.origin.y <= available) {
        y = header->frame.origin.y - inset.top;
    } else {
        // The day at the bottom, and no row cut at the top.
        y = restingOffset(std::clamp(item->frame.origin.y + item->frame.size.height - grid_->bounds().size.height, 0.0, maxY), true);
    }
    shifting_ = true;
    grid_->setContentOffset({0, std::clamp(y, 0.0, maxY)}, animated);
    shifting_ = false;
}

void MoonInfiniteCalendarView::stopScrolling() { grid_->setContentOffset(grid_->contentOffset(), false); }

void MoonInfiniteCalendarView::significantTimeChange() {
    today_ = dateWithoutTimeComponents(platform::Date::now());
    reloadData();
}

// --- Page ----------------------------------------------------------------------------------

void MoonCalendarViewController::loadView() {
    auto root = platform::View::create({0, 0, 320, 480});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
}

void MoonCalendarViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    logInfoScreenView("Moon info: calendar");
    calendar_ = MoonInfiniteCalendarView::create(view()->bounds(), location_, CachedCalendar::cachedCalendar());
    calendar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    calendar_->setDelegate(std::static_pointer_cast<MoonInfiniteCalendarViewDelegate>(sharedAs<MoonCalendarViewController>()));
    view()->addSubview(calendar_);
    std::weak_ptr<MoonCalendarViewController> weak = sharedAs<MoonCalendarViewController>();
    auto today = platform::BarButtonItem::withTitle(platform::localizedString("date_today", "Ephemeris"), platform::BarButtonItemStyle::Plain,
                                                    [weak](platform::BarButtonItem&) {
                                                        if (auto s = weak.lock()) s->goToday();
                                                    });
    platform::ViewController* owner = parentViewController() ? parentViewController() : this;
    owner->navigationItem().setRightBarButtonItem(today);
    owner->navigationItem().setTitle(platform::localizedString("body_info_calendar", "Ephemeris"));
}

void MoonCalendarViewController::goToday() {
    if (calendar_) calendar_->scrollToToday(false);
}

void MoonCalendarViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    if (!calendar_) return;
    calendar_->setViewIsRotating(true);
    calendar_->stopScrolling();
    std::weak_ptr<MoonInfiniteCalendarView> weak = calendar_;
    coordinator.animateAlongsideTransition({}, [weak] {
        if (auto c = weak.lock()) c->setViewIsRotating(false);
    });
}

void MoonCalendarViewController::moonInfiniteCalendarViewDidSelectDate(MoonInfiniteCalendarView&, platform::Date date) {
    if (auto d = delegate_.lock()) d->viewControllerDidSelectDate(*this, date);
}

}  // namespace skyvela
