#include "platform/ui/DatePicker.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "platform/foundation/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {

namespace {

constexpr int kFirstYear = 1900, kLastYear = 2100;
constexpr int kDayRows = 2 * 3660;  // date-and-time mode: ten years either side

std::unique_ptr<icu::Calendar> calendarFor(const std::string& zone) {
    UErrorCode status = U_ZERO_ERROR;
    // The zone's rules as the platform's zones have them (the machine's zone database).
    const TimeZone named = zone.empty() ? TimeZone::defaultTimeZone()
                                        : TimeZone::timeZoneWithName(zone).value_or(TimeZone::gmt());
    icu::TimeZone* tz = named.icuTimeZone().clone();
    std::unique_ptr<icu::Calendar> cal(new icu::GregorianCalendar(tz, icu::Locale::getUS(), status));
    if (U_FAILURE(status)) return nullptr;
    return cal;
}

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

}  // namespace

void DatePicker::setUp() {
    Control::setUp();
    picker_ = PickerView::create(bounds());
    picker_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    addSubview(picker_);
    date_ = Date::now();
    picker_->setDataSource(sharedAs<DatePicker>());
    picker_->setDelegate(sharedAs<DatePicker>());
    setDatePickerMode(mode_);
}

DatePicker::Civil DatePicker::civil(Date d) const {
    auto cal = calendarFor(zone_);
    UErrorCode st = U_ZERO_ERROR;
    cal->setTime(d.timeIntervalSince1970() * 1000.0, st);
    return {cal->get(UCAL_YEAR, st), cal->get(UCAL_MONTH, st) + 1, cal->get(UCAL_DATE, st),
            cal->get(UCAL_HOUR_OF_DAY, st), cal->get(UCAL_MINUTE, st)};
}

Date DatePicker::fromCivil(const Civil& c) const {
    auto cal = calendarFor(zone_);
    UErrorCode st = U_ZERO_ERROR;
    cal->clear();
    cal->set(c.year, c.month - 1, std::min(c.day, daysInMonth(c.year, c.month)), c.hour, c.minute, 0);
    return Date::fromTimeIntervalSince1970(cal->getTime(st) / 1000.0);
}

int DatePicker::daysInMonth(int year, int month) const {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[std::clamp(month, 1, 12) - 1];
}

Date DatePicker::clamp(Date d) const {
    if (min_ && d < *min_) d = *min_;
    if (max_ && d > *max_) d = *max_;
    return d;
}

void DatePicker::setDatePickerMode(DatePickerMode m) {
    mode_ = m;
    Civil c = civil(date_);
    dayZero_ = fromCivil({c.year, c.month, c.day, 12, 0}).dateByAddingTimeInterval(-86400.0 * (kDayRows / 2));
    picker_->reloadAllComponents();
    showDate(false);
}

void DatePicker::setDate(Date d, bool animated) {
    date_ = clamp(d);
    if (mode_ == DatePickerMode::DateAndTime) {
        double days = (date_.timeIntervalSinceDate(dayZero_)) / 86400.0;
        if (days < 0 || days >= kDayRows) setDatePickerMode(mode_);
    }
    showDate(animated);
}

void DatePicker::setMinimumDate(std::optional<Date> d) { min_ = d; setDate(date_); }
void DatePicker::setMaximumDate(std::optional<Date> d) { max_ = d; setDate(date_); }
void DatePicker::setMinuteInterval(int m) {
    minuteInterval_ = (m >= 1 && m <= 30 && 60 % m == 0) ? m : 1;
    picker_->reloadAllComponents();
    showDate(false);
}
void DatePicker::setTimeZone(const std::string& z) { zone_ = z; setDatePickerMode(mode_); }
void DatePicker::setCountDownDuration(double s) {
    countDown_ = std::clamp(s, 0.0, 86399.0);
    showDate(false);
}

void DatePicker::showDate(bool animated) {
    Civil c = civil(date_);
    int minuteRow = c.minute / minuteInterval_;
    switch (mode_) {
        case DatePickerMode::Date:
            picker_->selectRow(c.day - 1, 0, animated);
            picker_->selectRow(c.month - 1, 1, animated);
            picker_->selectRow(c.year - kFirstYear, 2, animated);
            break;
        case DatePickerMode::Time:
            picker_->selectRow(c.hour, 0, animated);
            picker_->selectRow(minuteRow, 1, animated);
            break;
        case DatePickerMode::DateAndTime: {
            Civil z = civil(dayZero_);
            int row = static_cast<int>(std::lround(
                (fromCivil({c.year, c.month, c.day, 12, 0}).timeIntervalSinceDate(fromCivil({z.year, z.month, z.day, 12, 0}))) /
                86400.0));
            picker_->selectRow(row, 0, animated);
            picker_->selectRow(c.hour, 1, animated);
            picker_->selectRow(minuteRow, 2, animated);
            break;
        }
        case DatePickerMode::CountDownTimer: {
            int total = static_cast<int>(countDown_) / 60;
            picker_->selectRow(total / 60, 0, animated);
            picker_->selectRow((total % 60) / minuteInterval_, 1, animated);
            break;
        }
    }
}

int DatePicker::numberOfComponentsInPickerView(PickerView&) {
    return mode_ == DatePickerMode::Date || mode_ == DatePickerMode::DateAndTime ? 3 : 2;
}

int DatePicker::pickerViewNumberOfRowsInComponent(PickerView&, int c) {
    switch (mode_) {
        case DatePickerMode::Date: return c == 0 ? 31 : c == 1 ? 12 : kLastYear - kFirstYear + 1;
        case DatePickerMode::DateAndTime: return c == 0 ? kDayRows : c == 1 ? 24 : 60 / minuteInterval_;
        default: return c == 0 ? 24 : 60 / minuteInterval_;
    }
}

std::optional<double> DatePicker::pickerViewWidthForComponent(PickerView& pv, int c) {
    double w = pv.bounds().width();
    if (mode_ == DatePickerMode::DateAndTime) return c == 0 ? w * 0.5 : w * 0.18;
    if (mode_ == DatePickerMode::Date) return c == 1 ? w * 0.38 : w * 0.25;
    return std::nullopt;
}

std::optional<std::string> DatePicker::pickerViewTitleForRowForComponent(PickerView&, int row, int c) {
    auto two = [](int v) { return std::string(v < 10 ? "0" : "").append(std::to_string(v)); };
    switch (mode_) {
        case DatePickerMode::Date: {
            if (c == 0) return std::to_string(row + 1);
            if (c == 2) return std::to_string(kFirstYear + row);
            UErrorCode st = U_ZERO_ERROR;
            icu::DateFormatSymbols sym(icu::Locale::getDefault(), st);
            int32_t n = 0;
            const icu::UnicodeString* months = sym.getMonths(n);
            return row < n ? utf8(months[row]) : std::to_string(row + 1);
        }
        case DatePickerMode::DateAndTime: {
            if (c == 1) return two(row);
            if (c == 2) return two(row * minuteInterval_);
            Date day = dayZero_.dateByAddingTimeInterval(86400.0 * row);
            UErrorCode st = U_ZERO_ERROR;
            icu::SimpleDateFormat f(icu::UnicodeString("EEE d MMM"), icu::Locale::getDefault(), st);
            auto cal = calendarFor(zone_);
            f.setTimeZone(cal->getTimeZone());
            icu::UnicodeString out;
            f.format(day.timeIntervalSince1970() * 1000.0, out);
            return utf8(out);
        }
        case DatePickerMode::Time: return two(c == 0 ? row : row * minuteInterval_);
        case DatePickerMode::CountDownTimer:
            return c == 0 ? std::to_string(row) + " h" : std::to_string(row * minuteInterval_) + " min";
    }
    return std::nullopt;
}

void DatePicker::pickerViewDidSelectRowInComponent(PickerView& pv, int, int) {
    auto keep = sharedAs<DatePicker>();
    Civil c = civil(date_);
    int minute = pv.selectedRowInComponent(mode_ == DatePickerMode::DateAndTime ? 2 : 1) * minuteInterval_;
    switch (mode_) {
        case DatePickerMode::Date:
            c.day = pv.selectedRowInComponent(0) + 1;
            c.month = pv.selectedRowInComponent(1) + 1;
            c.year = kFirstYear + pv.selectedRowInComponent(2);
            // The 31st of a shorter month becomes its last day.
            c.day = std::min(c.day, daysInMonth(c.year, c.month));
            break;
        case DatePickerMode::Time:
            c.hour = pv.selectedRowInComponent(0);
            c.minute = minute;
            break;
        case DatePickerMode::DateAndTime: {
            Civil d = civil(dayZero_.dateByAddingTimeInterval(86400.0 * pv.selectedRowInComponent(0)));
            c.year = d.year;
            c.month = d.month;
            c.day = d.day;
            c.hour = pv.selectedRowInComponent(1);
            c.minute = minute;
            break;
        }
        case DatePickerMode::CountDownTimer:
            countDown_ = pv.selectedRowInComponent(0) * 3600.0 + minute * 60.0;
            if (countDown_ < 60) countDown_ = 60 * minuteInterval_;
            showDate(true);
            sendActionsForControlEvents(ControlEvents::ValueChanged);
            return;
    }
    Date wanted = fromCivil(c);
    date_ = clamp(wanted);
    showDate(true);
    sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void DatePicker::layoutSubviews() { picker_->setFrame(bounds()); }

}  // namespace platform
