#pragma once
// The north reference of azimuths (true, magnetic); stores "global_azimuths_north".
#include "shell/settings/SettingsChoiceListViewController.h"

namespace skyvela {

class AzimuthsNorthViewController : public SettingsChoiceListViewController {
public:
    static std::shared_ptr<AzimuthsNorthViewController> create(unsigned long azimuthNorth) {
        return platform::makeShared<AzimuthsNorthViewController>(azimuthNorth);
    }
    static std::string stringForAzimuthNorth(unsigned long azimuthNorth);
    unsigned long selectedAzimuthNorth() const { return selectedAzimuthNorth_; }

    std::vector<Row> rows() override { return {{stringForAzimuthNorth(0), ""}, {stringForAzimuthNorth(1), ""}}; }
    bool isCurrentRow(int row) override { return static_cast<unsigned long>(row) == selectedAzimuthNorth_; }
    void choose(int row) override;

protected:
    explicit AzimuthsNorthViewController(unsigned long azimuthNorth);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    unsigned long selectedAzimuthNorth_;
};

}  // namespace skyvela
