#include "ar/ARFocalLengthSelectorViewController.h"

#include <cmath>
#include <cstdio>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/sensors/CameraDevices.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

ARFocalLengthSelectorViewController::ARFocalLengthSelectorViewController(std::vector<std::string> types,
                                                                         std::string selected)
    : deviceCameraTypes_(std::move(types)), selectedDeviceType_(std::move(selected)) {
    setTitle(platform::localizedString("focal_length", "Calculators"));
}

std::string ARFocalLengthSelectorViewController::stringForCaptureDeviceType(const std::string& type) const {
    const auto lens = platform::CameraDevices::lens(type);
    if (!platform::CameraDevices::canOpen(type))
        std::fprintf(stderr, "Error while creating AVCaptureDeviceInput (%s)\n", type.c_str());
    const AngleOfView aov = lens ? DevicePlatform::angleOfViewForDeviceFormat({lens->fieldOfView, lens->width, lens->height})
                                 : DevicePlatform::angleOfView();
    const float f = DevicePlatform::focalLengthForAngleOfView(aov);
    return formatter_.formatFocalLength(f / 1000.0f);
}

void ARFocalLengthSelectorViewController::viewDidLoad() {
    CheckmarkTableViewController::viewDidLoad();
    view()->setBackgroundColor(uiColor(ColorConstants::panelColor()));
}

int ARFocalLengthSelectorViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(deviceCameraTypes_.size());
}

std::shared_ptr<platform::TableViewCell> ARFocalLengthSelectorViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    static const std::string kId = "textCellId";
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier(kId));
    if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, kId);
    const std::string& type = deviceCameraTypes_.at(static_cast<std::size_t>(path.row));
    cell->textLabel()->setText(stringForCaptureDeviceType(type));
    cell->setAccessoryType(type == selectedDeviceType_ ? platform::TableViewCellAccessoryType::Checkmark
                                                       : platform::TableViewCellAccessoryType::None);
    return cell;
}

void ARFocalLengthSelectorViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(deviceCameraTypes_.size())) return;
    selectedDeviceType_ = deviceCameraTypes_[static_cast<std::size_t>(path.row)];
    auto keep = sharedAs<ARFocalLengthSelectorViewController>();
    if (auto d = delegate()) d->tableViewDidSelectValue(tv, std::any(selectedDeviceType_));
    if (auto* nav = navigationController()) nav->dismissViewController(true);
    else dismissViewController(true);
}

}  // namespace skyvela
