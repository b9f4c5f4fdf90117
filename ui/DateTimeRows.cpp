#include "ui/DateTimeRows.h"

#include "core/astro/CachedCalendar.h"
#include "platform/foundation/Bundle.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/TimeZoneString.h"

namespace skyvela {

void DateTimeRows::load(const platform::View& screenView, std::weak_ptr<UIDatePickerWithToolbarDelegate> delegate) {
    dateFormatter_.emplace();
    dateFormatter_->setDateStyle(platform::DateFormatter::Style::Short);
    dateFormatter_->setTimeStyle(platform::DateFormatter::Style::None);
    timeFormatter_.emplace();
    timeFormatter_->setDateStyle(platform::DateFormatter::Style::None);
    timeFormatter_->setTimeStyle(platform::DateFormatter::Style::Short);
    picker_ = UIDatePickerWithToolbar::create();
    auto pickerView = picker_->view();
    platform::Rect f = pickerView->frame();
    f.size.width = screenView.bounds().size.width;
    pickerView->setFrame(f);
    pickerView->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleTopMargin);
    picker_->setDelegate(std::move(delegate));
}

bool DateTimeRows::isPickerShown() const { return picker_ && picker_->isShown(); }

void DateTimeRows::showPicker(platform::View& host, bool dateRow, platform::Date date, std::function<void()> onDone) {
    if (!picker_) return;
    picker_->prepareForDateRow(dateRow);
    picker_->slideIn(host, date, std::move(onDone));
}

void DateTimeRows::hidePicker(std::function<void()> completion) {
    if (!isPickerShown()) return;
    picker_->slideOut(std::move(completion));
}

platform::Date DateTimeRows::join(platform::Date held, platform::Date picked, bool dateRow) {
    // The parts come from the instants themselves, never from the rows' texts (a two-digit year
    // would read 2050 as 1950).
    const platform::Date dayPart = dateRow ? picked : held;
    const platform::Date timePart = dateRow ? held : picked;
    return joinDayAndTime(CachedCalendar::cachedCalendar(), dayPart, timePart).value_or(held);
}

std::string DateTimeRows::rowText(bool dateRow, platform::Date date) const {
    const auto& formatter = dateRow ? dateFormatter_ : timeFormatter_;
    return formatter ? formatter->stringFromDate(date) : std::string();
}

std::string DateTimeRows::timeZoneText(const platform::TimeZone& zone, platform::Date date) {
    return zone.name() + " (" + TimeZoneString::gmtOffsetStringValueForDate(zone, date) + ")";
}

std::shared_ptr<platform::Label> DateTimeRows::timeZoneLabel(double width, const std::string& text) {
    auto label = platform::Label::create(platform::Rect{17, 0, width, 64});
    label->setTextColor(platform::Color::rgb(250, 219, 61));
    label->setFont(platform::Font::systemFont(18));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(2.0 / 3.0);
    label->setTag(kTimeZoneLabelTag);
    label->setText(text);
    return label;
}

std::shared_ptr<platform::View> DateTimeRows::sectionHeader(SVTableView& table, int section) {
    auto header = table.tableViewSectionHeaderForHeight(32);
    header->titleLabel()->setText(platform::localizedString(
        section == 0 ? "date_picker_datetime_section" : "date_picker_timezone_section", "Ephemeris"));
    return header;
}

}  // namespace skyvela
