#include "calculators/timelapse/TimelapseIntervalsTableViewController.h"

#include "calculators/frame/ClearOfTheNotch.h"

#include <algorithm>
#include <cmath>

#include "calculators/inputs/ResourceTable.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/ScreenSkyvela.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

double number(const platform::PlistValue& row, const char* key) {
    const auto* v = row.valueForKey(key);
    return v ? v->doubleValue() : 0;
}
}  // namespace

std::shared_ptr<TimelapseIntervalsTableViewController> TimelapseIntervalsTableViewController::create() {
    return createWithContentsOfFile(ResourceTable::resourcePath("timelapseIntervals.plist"));
}

std::shared_ptr<TimelapseIntervalsTableViewController> TimelapseIntervalsTableViewController::createWithContentsOfFile(
    const std::string& path) {
    return platform::makeShared<TimelapseIntervalsTableViewController>(path);
}

TimelapseIntervalsTableViewController::TimelapseIntervalsTableViewController(const std::string& path) {
    for (auto& row : ResourceTable::readArray(path, kMaximumFileSize)) {
        // A row without a positive interval would give the calculator nothing to divide by.
        const auto* interval = row.valueForKey("IntervalValue");
        if (!interval || interval->integerValue() <= 0) continue;
        if (!std::isfinite(number(row, "EventDurationValue"))) continue;
        intervalsValues_.push_back(std::move(row));
    }
}

double TimelapseIntervalsTableViewController::rowWidth() const {
    const platform::Rect app = ScreenSkyvela::appFrame();
    return std::min(app.width(), app.height()) - 34;
}

double TimelapseIntervalsTableViewController::fontSize() const { return DevicePlatform::hasBigScreen() ? 15 : 13; }

void TimelapseIntervalsTableViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("Time-lapse calculator: intervals table"))}});
    navigationItem().setTitle(calculators("timelapse_interval_table"));
    std::weak_ptr<TimelapseIntervalsTableViewController> weak =
        std::static_pointer_cast<TimelapseIntervalsTableViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doDone();
        }));
    view()->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    const double w = view()->bounds().width();
    const double q = rowWidth() / 4;
    const auto font = platform::Font::systemFont(fontSize());
    tableHeader_ = SVTableViewSectionHeader::create({0, 0, w, 32});
    tableHeader_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    const double eventWidth = w - 34 - 2 * q;
    const char* keys[3] = {"timelapse_event", "timelapse_interval", "timelapse_duration"};
    const platform::Rect frames[3] = {{17, 0, eventWidth, 32}, {17 + eventWidth, 0, q, 32}, {17 + eventWidth + q, 0, q, 32}};
    for (int i = 0; i < 3; ++i) {
        auto l = platform::Label::create(frames[i]);
        l->setFont(font);
        l->setBackgroundColor(platform::Color(0, 0, 0, 0));
        l->setTextColor(uiColor(ColorConstants::tableTextColor()));
        l->setText(calculators(keys[i]));
        if (i == 0) {
            l->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
        } else {
            l->setTextAlignment(platform::TextAlignment::Right);
            l->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
        }
        tableHeader_->addSubview(l);
    }
    view()->addSubview(tableHeader_);
    tableView_ = SVTableView::create({0, 32, w, view()->bounds().height() - 32});
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    tableView_->setLabelWidthPercentage(0.8);
    auto self = std::static_pointer_cast<TimelapseIntervalsTableViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    setNeedsStatusBarAppearanceUpdate();
}

void TimelapseIntervalsTableViewController::doDone() {
    if (auto d = delegate()) d->didDismissController();
    dismissViewController(true);
}

std::shared_ptr<platform::TableViewCell> TimelapseIntervalsTableViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("sunSeasonsCellId"));
    if (!cell) {
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "sunSeasonsCellId");
        const double w = view()->bounds().width();
        cell->setFrame({0, 0, w, 64});
        const double q = rowWidth() / 4;
        const double eventWidth = w - 34 - 2 * q;
        const auto font = platform::Font::systemFont(fontSize());
        const platform::Rect frames[3] = {{17, 0, eventWidth, 64}, {17 + eventWidth, 0, q, 64}, {17 + eventWidth + q, 0, q, 64}};
        for (int i = 0; i < 3; ++i) {
            auto l = platform::Label::create(frames[i]);
            l->setTag(100 + i);
            l->setFont(font);
            l->setNumberOfLines(0);
            l->setAdjustsFontSizeToFitWidth(true);
            l->setMinimumScaleFactor(12 / fontSize());
            l->setBackgroundColor(platform::Color(0, 0, 0, 0));
            if (i == 0) {
                l->setTextColor(uiColor(ColorConstants::tableTextColor()));
                l->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
            } else {
                l->setTextColor(platform::Color(250 / 255.0, 219 / 255.0, 61 / 255.0));
                l->setTextAlignment(platform::TextAlignment::Right);
                l->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
            }
            cell->contentView()->addSubview(l);
        }
    }
    if (path.row < 0 || path.row >= static_cast<int>(intervalsValues_.size())) return cell;
    const auto& row = intervalsValues_[path.row];
    // The row's three texts are keys of the "TimelapseIntervals" table.
    const std::string texts[3] = {ResourceTable::string(row, "Event"), ResourceTable::string(row, "Interval"),
                                  ResourceTable::string(row, "EventDuration")};
    for (int i = 0; i < 3; ++i)
        if (auto* l = dynamic_cast<platform::Label*>(cell->contentView()->viewWithTag(100 + i)))
            l->setText(platform::localizedString(texts[i], "TimelapseIntervals"));
    return cell;
}

void TimelapseIntervalsTableViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&,
                                                                            const platform::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(intervalsValues_.size())) return;
    const auto& row = intervalsValues_[path.row];
    const auto* interval = row.valueForKey("IntervalValue");
    const std::int64_t seconds = interval ? interval->integerValue() : 0;
    const float hours = static_cast<float>(number(row, "EventDurationValue"));
    if (auto d = delegate()) d->timelapseIntervalsTableDidSelectInterval(seconds, hours);
    doDone();
}

void TimelapseIntervalsTableViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    if (tableHeader_) keepClearOfTheNotch(*tableHeader_);
    if (tableView_) keepClearOfTheNotch(*tableView_);
}

}  // namespace skyvela
