#include "calculators/exposure/ExposureEVTableViewController.h"

#include <algorithm>

#include "calculators/inputs/ResourceTable.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
std::string evText(const std::string& key) { return platform::localizedString(key, "ExposureValues"); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::shared_ptr<ExposureEVTableViewController> ExposureEVTableViewController::create() {
    return createWithContentsOfFile(ResourceTable::resourcePath("exposureValues.plist"));
}

std::shared_ptr<ExposureEVTableViewController> ExposureEVTableViewController::createWithContentsOfFile(const std::string& path) {
    return platform::makeShared<ExposureEVTableViewController>(path);
}

ExposureEVTableViewController::ExposureEVTableViewController(const std::string& path)
    : evValues_(ResourceTable::readArray(path, kMaximumFileSize)) {}

std::int32_t ExposureEVTableViewController::evFromText(const std::string& text) {
    static const std::string kMinusSign = "\u2212";
    long long sum = 0;
    long long count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        long long value = 0;
        while (i < text.size() && isDigit(text[i])) {
            if (value < 1000000000LL) value = value * 10 + (text[i] - '0');
            ++i;
        }
        // A minus sign right before the number, itself not right after a digit.
        bool negative = false;
        if (start >= 1 && text[start - 1] == '-') negative = start < 2 || !isDigit(text[start - 2]);
        else if (start >= kMinusSign.size() && text.compare(start - kMinusSign.size(), kMinusSign.size(), kMinusSign) == 0)
            negative = start == kMinusSign.size() || !isDigit(text[start - kMinusSign.size() - 1]);
        sum += negative ? -value : value;
        ++count;
    }
    if (count == 0) return 0;
    return static_cast<std::int32_t>(sum / count);
}

std::int32_t ExposureEVTableViewController::getEVValue(const std::string& key) { return evFromText(evText(key)); }

void ExposureEVTableViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("Exposure calculator: EV table"))}});
    navigationItem().setTitle(calculators("exposure_info_ev"));
    std::weak_ptr<ExposureEVTableViewController> weak =
        std::static_pointer_cast<ExposureEVTableViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doDone();
        }));
    view()->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    const double w = view()->bounds().width();
    const auto textColor = uiColor(ColorConstants::tableTextColor());
    tableHeader_ = SVTableViewSectionHeader::create({0, 0, w, 64});
    tableHeader_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    auto label = [&](platform::Rect frame, const std::string& text, double size) {
        auto l = platform::Label::create(frame);
        l->setBackgroundColor(platform::Color(0, 0, 0, 0));
        l->setTextColor(textColor);
        l->setFont(platform::Font::systemFont(size));
        l->setText(text);
        tableHeader_->addSubview(l);
        return l;
    };
    headerTitle_ = label({17, 4, w - 34, 32}, calculators("exposure_evtable_title"), 15);
    conditionHeading_ = label({17, 30, 0.8 * (w - 34), 32}, calculators("exposure_evtable_lightning_condition"), 14);
    evHeading_ = label({17 + 0.8 * (w - 34), 30, 0.2 * (w - 34), 32}, "EV\u2081\u2080\u2080", 14);
    evHeading_->setTextAlignment(platform::TextAlignment::Right);
    view()->addSubview(tableHeader_);

    tableView_ = SVTableView::create({0, 64, w, view()->bounds().height() - 64});
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    tableView_->setLabelWidthPercentage(0.8);
    auto self = std::static_pointer_cast<ExposureEVTableViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    auto footer = SVTableViewCell::create(platform::TableViewCellStyle::Default);
    footer->setFrame({0, 0, w, 32});
    auto source = platform::Label::create(platform::Rect{17, 0, w - 34, 32});
    source->setBackgroundColor(platform::Color(0, 0, 0, 0));
    source->setFont(platform::Font::italicSystemFont(10));
    source->setTextColor(textColor);
    source->setTextAlignment(platform::TextAlignment::Right);
    source->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    source->setText(calculators("exposure_evtable_source"));
    footer->contentView()->addSubview(source);
    footer->setHideSeparatorLine(true);
    tableView_->setTableFooterView(footer);
    view()->addSubview(tableView_);
    setNeedsStatusBarAppearanceUpdate();
}

void ExposureEVTableViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    if (!tableHeader_ || !headerTitle_) return;
    // Over the rows' columns, clear of a phone's notch on its side.
    const platform::EdgeInsets safe = tableHeader_->safeAreaInsets();
    const double x = safe.left + 17;
    const double w = std::max(0.0, tableHeader_->bounds().width() - safe.left - safe.right - 34);
    headerTitle_->setFrame({x, 4, w, 32});
    conditionHeading_->setFrame({x, 30, 0.8 * w, 32});
    evHeading_->setFrame({x + 0.8 * w, 30, 0.2 * w, 32});
}

void ExposureEVTableViewController::doDone() {
    if (auto d = delegate()) d->didDismissController();
    dismissViewController(true);
}

const platform::PlistArray* ExposureEVTableViewController::rowsOfSection(int section) const {
    if (section < 0 || section >= static_cast<int>(evValues_.size())) return nullptr;
    const auto* values = evValues_[section].valueForKey("Values");
    return values ? values->arrayValue() : nullptr;
}

int ExposureEVTableViewController::numberOfSectionsInTableView(platform::TableView&) {
    return static_cast<int>(evValues_.size());
}

int ExposureEVTableViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    const auto* rows = rowsOfSection(section);
    return rows ? static_cast<int>(rows->size()) : 0;
}

std::shared_ptr<platform::View> ExposureEVTableViewController::tableViewViewForHeaderInSection(platform::TableView&, int section) {
    if (!tableView_ || section < 0 || section >= static_cast<int>(evValues_.size())) return nullptr;
    auto header = tableView_->tableViewSectionHeaderForHeight(32);
    header->titleLabel()->setText(evText(ResourceTable::string(evValues_[section], "SectionName")));
    return header;
}

std::shared_ptr<platform::TableViewCell> ExposureEVTableViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("sunSeasonsCellId"));
    const double size = DevicePlatform::supportsLandscape() ? 15 : 14;
    if (!cell) {
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Value1, "sunSeasonsCellId");
        cell->textLabel()->setFont(platform::Font::systemFont(size));
        cell->textLabel()->setTextColor(uiColor(ColorConstants::tableTextColor()));
        cell->detailTextLabel()->setFont(platform::Font::boldSystemFont(size));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    }
    const auto* rows = rowsOfSection(path.section);
    if (!rows || path.row < 0 || path.row >= static_cast<int>(rows->size())) return cell;
    const auto& row = (*rows)[path.row];
    cell->textLabel()->setText(evText(ResourceTable::string(row, "LightCondition")));
    cell->detailTextLabel()->setText(evText(ResourceTable::string(row, "EV100")));
    const bool last = path.section == static_cast<int>(evValues_.size()) - 1 && path.row == static_cast<int>(rows->size()) - 1;
    cell->setHideSeparatorLine(last);
    return cell;
}

void ExposureEVTableViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
    const auto* rows = rowsOfSection(path.section);
    if (!rows || path.row < 0 || path.row >= static_cast<int>(rows->size())) return;
    const std::int32_t ev = getEVValue(ResourceTable::string((*rows)[path.row], "EV100"));
    if (auto d = delegate()) d->exposureEVTableViewDidSelectEV(ev);
    doDone();
}

}  // namespace skyvela
