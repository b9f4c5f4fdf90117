#pragma once
// What the planner's and the information screens' date and time screens share: the texts of
// their date, time and zone rows, the wheel that slides in over the screen to edit the date or
// the time, and how a picked value joins the instant held (the day of one, the time of day of
// the other). Each screen keeps its own rows, switches and closing rules.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/SVTableView.h"
#include "ui/UIDatePickerWithToolbar.h"

namespace skyvela {

class DateTimeRows {
public:
    static constexpr long kTimeZoneLabelTag = 100;

    // On loading the screen: the short date and short time formatters of the two rows (in the
    // working zone of that moment) and the wheel, as wide as the screen's view, its changes told
    // to `delegate`.
    void load(const platform::View& screenView, std::weak_ptr<UIDatePickerWithToolbarDelegate> delegate);
    const std::shared_ptr<UIDatePickerWithToolbar>& picker() const { return picker_; }
    bool isPickerShown() const;
    // Slides the wheel in over `host` for the date row (or the time row) at `date`; its Done
    // button runs `onDone`.
    void showPicker(platform::View& host, bool dateRow, platform::Date date, std::function<void()> onDone);
    // Slides the shown wheel out, then runs `completion`; nothing when it is not shown.
    void hidePicker(std::function<void()> completion);

    // The held instant with the picked day (date row) or the picked time of day (time row), in
    // the working calendar; the held instant when the two cannot be joined.
    static platform::Date join(platform::Date held, platform::Date picked, bool dateRow);
    // The text of the date row or of the time row for an instant.
    std::string rowText(bool dateRow, platform::Date date) const;
    const platform::DateFormatter& dateFormatter() const { return *dateFormatter_; }
    const platform::DateFormatter& timeFormatter() const { return *timeFormatter_; }

    // "Zone (GMT+1)" at the instant, and the yellow label of the zone row that shows it.
    static std::string timeZoneText(const platform::TimeZone& zone, platform::Date date);
    static std::shared_ptr<platform::Label> timeZoneLabel(double width, const std::string& text);
    // The header of the date and time section (0) or of the zone section (1).
    static std::shared_ptr<platform::View> sectionHeader(SVTableView& table, int section);

private:
    std::optional<platform::DateFormatter> dateFormatter_, timeFormatter_;
    std::shared_ptr<UIDatePickerWithToolbar> picker_;
};

}  // namespace skyvela
