#pragma once
// The lens picker of the camera views: one row per back camera with its 35 mm-equivalent focal
// length, the lens in use checked; a choice goes to the delegate and closes the picker.
#include <memory>
#include <string>
#include <vector>

#include "photo/CameraValuesFormatter.h"
#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class ARFocalLengthSelectorViewController : public CheckmarkTableViewController {
public:
    static constexpr const char* kClassName = "ARFocalLengthSelectorViewController";
    static std::shared_ptr<ARFocalLengthSelectorViewController> create(std::vector<std::string> deviceCameraTypes,
                                                                       std::string selectedDeviceType) {
        return platform::makeShared<ARFocalLengthSelectorViewController>(std::move(deviceCameraTypes),
                                                                        std::move(selectedDeviceType));
    }
    const std::vector<std::string>& deviceCameraTypes() const { return deviceCameraTypes_; }
    const std::string& selectedDeviceType() const { return selectedDeviceType_; }
    double tableHeight() const { return 64.0 * static_cast<double>(deviceCameraTypes_.size()); }
    // "26 mm": the lens's 35 mm-equivalent focal length.
    std::string stringForCaptureDeviceType(const std::string& type) const;

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    ARFocalLengthSelectorViewController(std::vector<std::string> types, std::string selected);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::vector<std::string> deviceCameraTypes_;
    std::string selectedDeviceType_;
    CameraValuesFormatter formatter_;
};

}  // namespace skyvela
