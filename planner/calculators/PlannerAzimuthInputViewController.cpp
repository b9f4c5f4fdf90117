#include "planner/calculators/PlannerAzimuthInputViewController.h"

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<PlannerAzimuthInputViewController> PlannerAzimuthInputViewController::initWithFieldTitle(
    const std::string& title, float angle, bool blackPinVisible, bool autoAlignWithBlackPin) {
    return platform::makeShared<PlannerAzimuthInputViewController>(title, angle, blackPinVisible, autoAlignWithBlackPin);
}

void PlannerAzimuthInputViewController::viewDidLoad() {
    AngleInputViewController::viewDidLoad();
    setAllowZero(true);
    setMaxAngle(360);
    const double width = view()->bounds().size.width;
    const double top = angleField() ? angleField()->frame().maxY() + 40 : 122;
    tableView_ = SVTableView::create({0, top, width, 129});
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    tableView_->setScrollEnabled(false);
    auto self = std::static_pointer_cast<PlannerAzimuthInputViewController>(shared_from_this());
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    auto line = platform::View::create({0, top, width, 1});
    line->setBackgroundColor(tableView_->separatorColor());
    line->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    view()->addSubview(line);
}

platform::Size PlannerAzimuthInputViewController::contentSize() {
    view()->layoutIfNeeded();
    // The popover's navigation bar sits above the content: the table's bottom is measured below it.
    if (!tableView_) return AngleInputViewController::contentSize();
    return {320, tableView_->frame().maxY() + navigationBarHeight()};
}

platform::PopoverArrowDirection PlannerAzimuthInputViewController::arrowDirection() {
    const auto* window = platform::Application::shared().keyWindow();
    const bool portrait = !window || window->bounds().size.height > window->bounds().size.width;
    return portrait ? platform::PopoverArrowDirection::Up : platform::PopoverArrowDirection::Right;
}

std::shared_ptr<platform::TableViewCell> PlannerAzimuthInputViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    if (path.row == 0) {
        auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "cell");
        cell->textLabel()->setText(platform::localizedString("align_fov_black_pin", "Calculators"));
        cell->textLabel()->setTextColor(uiColor(ColorConstants::skyvelaBlue()));
        cell->setDisabled(!blackPinVisible_);
        cell->setUserInteractionEnabled(blackPinVisible_);
        return cell;
    }
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "lockCellId");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    switch_ = KTSwitch::create();
    switch_->setOn(autoAlignWithBlackPin_);
    auto self = std::static_pointer_cast<PlannerAzimuthInputViewController>(shared_from_this());
    switch_->addTarget(self, &PlannerAzimuthInputViewController::switchChanged, platform::ControlEvents::ValueChanged);
    cell->setAccessoryView(switch_);
    cell->textLabel()->setText(platform::localizedString("azimuth_link_black_pin", "Calculators"));
    return cell;
}

void PlannerAzimuthInputViewController::tableViewWillDisplayCellForRowAtIndexPath(platform::TableView&,
                                                                                platform::TableViewCell& cell,
                                                                                const platform::IndexPath& path) {
    // The align row reads as an action, in the application's blue.
    if (auto* sv = dynamic_cast<SVTableViewCell*>(&cell); sv && path.row == 0)
        sv->textLabel()->setTextColor(uiColor(ColorConstants::skyvelaBlue()));
}

std::optional<platform::IndexPath> PlannerAzimuthInputViewController::tableViewWillSelectRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    // Only the align row is chosen; the switch row answers through its switch alone.
    if (path.row != 0 || !blackPinVisible_) return std::nullopt;
    return path;
}

void PlannerAzimuthInputViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&,
                                                                         const platform::IndexPath& path) {
    if (path.row != 0 || !blackPinVisible_) return;
    didChooseAlign_ = true;
    setAngle(-1);
    if (auto d = delegate()) d->inputViewControllerWillCloseWithDone(*this);
    dismissView();
}

void PlannerAzimuthInputViewController::switchChanged(platform::Control& sender) {
    if (auto* s = dynamic_cast<KTSwitch*>(&sender)) autoAlignWithBlackPin_ = s->isOn();
}

}  // namespace skyvela
