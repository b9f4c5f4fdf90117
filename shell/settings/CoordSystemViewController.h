#pragma once
// The coordinate-format list (DDD, DMM, DMS), each with a sample point written in its format;
// stores "global_coordinate_system".
#include "platform/sensors/LocationCoordinate2D.h"
#include "shell/settings/SettingsChoiceListViewController.h"

namespace skyvela {

class CoordSystemViewController : public SettingsChoiceListViewController {
public:
    static std::shared_ptr<CoordSystemViewController> create(unsigned long coordSystem) {
        return platform::makeShared<CoordSystemViewController>(coordSystem);
    }
    static std::string stringForCoordSystem(unsigned long coordSystem);

    unsigned long selectedCoordSystem() const { return selectedCoordSystem_; }
    platform::LocationCoordinate2D sampleCoord() const { return sampleCoord_; }

    std::vector<Row> rows() override;
    bool isCurrentRow(int row) override { return static_cast<unsigned long>(row) == selectedCoordSystem_; }
    void choose(int row) override;
    bool subtitleCells() const override { return true; }

protected:
    explicit CoordSystemViewController(unsigned long coordSystem);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    unsigned long selectedCoordSystem_;
    platform::LocationCoordinate2D sampleCoord_{40.0009, 3.8362};
};

}  // namespace skyvela
