#pragma once
// Wheels for a date, a time, both, or a countdown duration, in a time zone; turning a wheel
// sets the date (kept within the minimum and maximum) and sends value-changed.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"

namespace platform {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };
// How the picker presents itself; every style is drawn as wheels here.
enum class DatePickerStyle { Automatic, Wheels, Compact, Inline };

class DatePicker : public Control, public PickerViewDataSource, public PickerViewDelegate {
public:
    static std::shared_ptr<DatePicker> create(Rect frame = {0, 0, 320, 216}) { return makeShared<DatePicker>(frame); }

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode m);
    Date date() const { return date_; }
    void setDate(Date d, bool animated = false);
    std::optional<Date> minimumDate() const { return min_; }
    void setMinimumDate(std::optional<Date> d);
    std::optional<Date> maximumDate() const { return max_; }
    void setMaximumDate(std::optional<Date> d);
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int m);
    // An IANA zone name ("Europe/Zurich"); empty: the process's default zone.
    const std::string& timeZone() const { return zone_; }
    void setTimeZone(const std::string& zone);
    double countDownDuration() const { return countDown_; }
    void setCountDownDuration(double seconds);
    PickerView* picker() const { return picker_.get(); }
    DatePickerStyle preferredDatePickerStyle() const { return style_; }
    void setPreferredDatePickerStyle(DatePickerStyle s) { style_ = s; }
    Size sizeThatFits(Size size) const override { return {std::max(size.width, 320.0), 216}; }

    // Wheels
    int numberOfComponentsInPickerView(PickerView& pv) override;
    int pickerViewNumberOfRowsInComponent(PickerView& pv, int component) override;
    std::optional<std::string> pickerViewTitleForRowForComponent(PickerView& pv, int row, int component) override;
    std::optional<double> pickerViewWidthForComponent(PickerView& pv, int component) override;
    void pickerViewDidSelectRowInComponent(PickerView& pv, int row, int component) override;

    void layoutSubviews() override;

protected:
    explicit DatePicker(Rect frame) : Control(frame) {}
    void setUp() override;

private:
    struct Civil { int year, month, day, hour, minute; };
    Civil civil(Date d) const;
    Date fromCivil(const Civil& c) const;
    int daysInMonth(int year, int month) const;
    void showDate(bool animated);
    Date clamp(Date d) const;
    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    DatePickerStyle style_ = DatePickerStyle::Automatic;
    Date date_;
    std::optional<Date> min_, max_;
    int minuteInterval_ = 1;
    std::string zone_;
    double countDown_ = 0;
    Date dayZero_;  // first row of the day wheel (date and time mode)
    std::shared_ptr<PickerView> picker_;
};

}  // namespace platform
