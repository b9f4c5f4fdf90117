#include "calculators/night/SpotStarsAccurcyInputViewController.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "ui/CommonText.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

std::shared_ptr<SpotStarsAccurcyInputViewController> SpotStarsAccurcyInputViewController::create(const std::string& title,
                                                                                                 std::uint64_t accuracy) {
    return platform::makeShared<SpotStarsAccurcyInputViewController>(title, accuracy);
}

std::string SpotStarsAccurcyInputViewController::stringForAccuracy(std::uint64_t accuracy) {
    return calculators(accuracy == 0 ? "night_spot_stars_accuracy_default" : "night_spot_stars_accuracy_accurate");
}

void SpotStarsAccurcyInputViewController::viewDidLoad() {
    CalculatorInputValueViewController::viewDidLoad();
    tableView_ = SVTableView::create(view()->bounds());
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    auto self = std::static_pointer_cast<SpotStarsAccurcyInputViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);
}

platform::Size SpotStarsAccurcyInputViewController::contentSize() {
    const platform::Size box = sizeForSingleTextBox();
    return {360, box.height - (40 + 42 + kRoomBelowSingleField) + 2 * kRowHeight};
}

std::shared_ptr<platform::TableViewCell> SpotStarsAccurcyInputViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) {
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "Cell");
        // The longer of the two explanations is wider than a popover's row at its size: it
        // shrinks a little rather than lose its end.
        cell->detailTextLabel()->setAdjustsFontSizeToFitWidth(true);
        cell->detailTextLabel()->setMinimumScaleFactor(0.7);
    }
    const bool accurate = path.row != 0;
    cell->textLabel()->setText(calculators(accurate ? "night_spot_stars_accuracy_accurate" : "night_spot_stars_accuracy_default"));
    cell->detailTextLabel()->setText(
        calculators(accurate ? "night_spot_stars_accuracy_accurate_info" : "night_spot_stars_accuracy_default_info"));
    cell->setAccessoryType(static_cast<std::uint64_t>(path.row) == accuracy_ ? platform::TableViewCellAccessoryType::Checkmark
                                                                             : platform::TableViewCellAccessoryType::None);
    return cell;
}

void SpotStarsAccurcyInputViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
    if (path.row < 0 || path.row > 1) return;
    // The checked row too: it is stored again and the popover closes with Done.
    auto& d = skyvelaUserDefaults();
    d.setInteger(path.row, kAccuracyKey);
    d.synchronize();
    accuracy_ = static_cast<std::uint64_t>(path.row);
    doDone();
}

}  // namespace skyvela
