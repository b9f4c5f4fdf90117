#include "ui/UIDatePickerWithToolbar.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace skyvela {

void UIDatePickerWithToolbar::loadView() {
    auto root = platform::View::create({0, 0, 320, kToolbarHeight + 216});
    toolbar_ = platform::Toolbar::create({0, 0, 320, kToolbarHeight});
    toolbar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    root->addSubview(toolbar_);
    datePicker_ = platform::DatePicker::create({0, kToolbarHeight, 320, 216});
    datePicker_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    root->addSubview(datePicker_);
    std::weak_ptr<UIDatePickerWithToolbar> weak = sharedAs<UIDatePickerWithToolbar>();
    todayButton_ = platform::BarButtonItem::withTitle("", platform::BarButtonItemStyle::Plain, [weak](platform::BarButtonItem&) {
        if (auto self = weak.lock()) self->todayButtonAction();
    });
    doneButton_ = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done);
    toolbar_->setItems({todayButton_, platform::BarButtonItem::flexibleSpace(), doneButton_});
    setView(root);
}

void UIDatePickerWithToolbar::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::dynamic(platform::Color::whiteColor(), platform::Color::blackColor()));
    todayButton_->setTitle(platform::localizedString("date_today", "Ephemeris"));
    std::weak_ptr<UIDatePickerWithToolbar> weak = sharedAs<UIDatePickerWithToolbar>();
    datePicker_->addAction(platform::ControlEvents::ValueChanged, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->dateDidChange();
    });
}

void UIDatePickerWithToolbar::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const platform::Rect b = view()->bounds();
    toolbar_->setFrame({0, 0, b.size.width, kToolbarHeight});
    datePicker_->setFrame({0, kToolbarHeight, b.size.width, datePicker_->sizeThatFits({0, 0}).height});
}

platform::Size UIDatePickerWithToolbar::viewSize() {
    double inset = 0;
    if (platform::Window* w = platform::Application::shared().keyWindow()) inset = w->safeAreaInsets().bottom;
    view();
    return {view()->frame().size.width, inset + kToolbarHeight + datePicker_->sizeThatFits({0, 0}).height};
}

void UIDatePickerWithToolbar::todayButtonAction() {
    datePicker()->setDate(platform::Date::now(), true);
    dateDidChange();
}

void UIDatePickerWithToolbar::dateDidChange() {
    if (auto d = delegate()) d->datePickerWithToolbarValueChanged(*this, datePicker_->date());
}

void UIDatePickerWithToolbar::didReceiveMemoryWarning() {
    platform::ViewController::didReceiveMemoryWarning();
    if (isViewLoaded() && !view()->window()) {
        datePicker_.reset();
        todayButton_.reset();
        doneButton_.reset();
        toolbar_.reset();
        setView(nullptr);
    }
}

std::optional<platform::Date> joinDayAndTime(const platform::Calendar& calendar, platform::Date dayPart,
                                             platform::Date timePart) {
    const auto day = calendar.components(platform::CalendarUnit::Year | platform::CalendarUnit::Month | platform::CalendarUnit::Day,
                                         dayPart);
    const auto time = calendar.components(platform::CalendarUnit::Hour | platform::CalendarUnit::Minute, timePart);
    platform::DateComponents c;
    c.year = day.year;
    c.month = day.month;
    c.day = day.day;
    c.hour = time.hour;
    c.minute = time.minute;
    c.second = 0;
    return calendar.dateFromComponents(c);
}

void UIDatePickerWithToolbar::prepareForDateRow(bool dateRow) {
    datePicker()->setDatePickerMode(dateRow ? platform::DatePickerMode::Date : platform::DatePickerMode::Time);
    datePicker()->setPreferredDatePickerStyle(dateRow ? platform::DatePickerStyle::Inline : platform::DatePickerStyle::Wheels);
    todayButton()->setTitle(platform::localizedString(dateRow ? "date_today" : "date_now", "Ephemeris"));
}

bool UIDatePickerWithToolbar::isShown() { return isViewLoaded() && view()->superview() != nullptr; }

void UIDatePickerWithToolbar::slideIn(platform::View& host, platform::Date date, std::function<void()> onDone) {
    auto pickerView = view();
    const platform::Rect b = host.bounds();
    const double height = viewSize().height;
    const double bottom = b.origin.y + b.size.height;
    const platform::Rect up{0, bottom - height, b.size.width, height};
    doneButton()->setAction([onDone = std::move(onDone)](platform::BarButtonItem&) {
        if (onDone) onDone();
    });
    if (isShown()) {
        pickerView->setFrame(up);
        return;
    }
    host.addSubview(pickerView);
    pickerView->setFrame({0, bottom, b.size.width, height});
    datePicker()->setDate(date);
    platform::View::animate(kSlideDuration, [pickerView, up] { pickerView->setFrame(up); });
}

void UIDatePickerWithToolbar::slideOut(std::function<void()> completion) {
    if (!isShown()) return;
    auto pickerView = view();
    platform::Rect down = pickerView->frame();
    if (const platform::View* host = pickerView->superview()) down.origin.y = host->bounds().origin.y + host->bounds().size.height;
    platform::View::animate(kSlideDuration, [pickerView, down] { pickerView->setFrame(down); },
                            [pickerView, completion = std::move(completion)](bool) {
                                pickerView->removeFromSuperview();
                                if (completion) completion();
                            });
}

}  // namespace skyvela
