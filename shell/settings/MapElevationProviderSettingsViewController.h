#pragma once
// The terrain-elevation service (SRTM/ASTER or Google Elevation API); stores
// "global_elevations_provider" and tells analytics which one is used.
#include "shell/settings/SettingsChoiceListViewController.h"

namespace skyvela {

class MapElevationProviderSettingsViewController : public SettingsChoiceListViewController {
public:
    static std::shared_ptr<MapElevationProviderSettingsViewController> create(int serverType) {
        return platform::makeShared<MapElevationProviderSettingsViewController>(serverType);
    }
    static std::string stringForServerType(int serverType) {
        return serverType == 1 ? "Google Elevation API" : "SRTM/ASTER";
    }
    int selectedServerType() const { return selectedServerType_; }

    std::vector<Row> rows() override { return {{stringForServerType(0), ""}, {stringForServerType(1), ""}}; }
    bool isCurrentRow(int row) override { return row == selectedServerType_; }
    void choose(int row) override;
    bool subtitleCells() const override { return true; }

protected:
    explicit MapElevationProviderSettingsViewController(int serverType);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    int selectedServerType_;
};

}  // namespace skyvela
