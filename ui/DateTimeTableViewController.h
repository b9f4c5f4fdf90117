#pragma once
// The frame of the planner's and the information screens' date, time and zone screens: a table of
// two sections (the date and time rows, then the zone rows) under headers of 32 points, the wheel
// that slides in over the screen to edit the date or the time (a touch on the table's background
// or the wheel's Done button slides it out), the switch rows, the zone row and the list of zones
// it opens. Each screen chooses its rows' order, its switches and its closing rules.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/DateTimeRows.h"
#include "ui/SVTableViewCell.h"
#include "ui/SVTableViewController.h"
#include "ui/UIDatePickerWithToolbar.h"

namespace skyvela {

class DateTimeTableViewController : public SVTableViewController,
                                    public UIDatePickerWithToolbarDelegate,
                                    public CheckmarkTableViewControllerDelegate {
public:
    static constexpr double kSlideDuration = 0.3;
    static constexpr long kTimeZoneLabelTag = DateTimeRows::kTimeZoneLabelTag;

    platform::Date date() const { return date_; }
    void setDate(platform::Date d) { date_ = d; }
    const std::shared_ptr<UIDatePickerWithToolbar>& datePickerWithToolbar() const { return rows_.picker(); }
    const platform::DateFormatter& dateFormatter() const { return rows_.dateFormatter(); }
    const platform::DateFormatter& timeFormatter() const { return rows_.timeFormatter(); }
    bool isPickerShown() const { return rows_.isPickerShown(); }
    // Slides the wheel out; the row it edited is no longer selected.
    void hidePicker();

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 3 : 2; }
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 32; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    bool customTableViewDidTouchBackground(SVTableView& table) override;

protected:
    DateTimeTableViewController() = default;
    // On loading: the table's look, the screen's title, the rows' formatters and the wheel.
    void loadDateTimeRows();
    // Slides the wheel in for `row` of the first section, the date row or a time row.
    void showPickerForDateRow(int row, bool dateRow);
    // A row with a switch: its text, its state and what a change of the state does.
    std::shared_ptr<SVTableViewCell> switchCell(const std::string& reuseId, const std::string& text, bool on,
                                                std::function<void(platform::Control&)> changed);
    // The zone row: the zone's text in yellow and a disclosure mark, dimmed while `disabled`.
    std::shared_ptr<SVTableViewCell> timeZoneCell(const std::string& reuseId, const std::string& text, bool disabled);
    // The zone row's text again: its offset is the one in force at the date chosen.
    void refreshTimeZoneRow(const std::string& text);
    // Dims the row at `path` (no touches) or brings it back.
    void setRowDisabled(const platform::IndexPath& path, bool disabled);
    // Pushes the list of zones, `selected` checked; the choice comes to tableViewDidSelectValue.
    void pushTimeZoneList(const std::optional<platform::TimeZone>& selected);

    DateTimeRows rows_;
    platform::Date date_ = platform::Date::now();
    // The row of the first section the wheel edits.
    std::optional<int> selectedRow_;
};

}  // namespace skyvela
