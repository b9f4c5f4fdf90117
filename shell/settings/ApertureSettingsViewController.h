#pragma once
// The aperture-scale list, full stops first: row r stands for stop type 2 - r. It only reports the
// type; the settings screen stores it.
#include "shell/settings/SettingsChoiceListViewController.h"

namespace skyvela {

class ApertureSettingsViewController : public SettingsChoiceListViewController {
public:
    static std::shared_ptr<ApertureSettingsViewController> create() {
        return platform::makeShared<ApertureSettingsViewController>();
    }
    int selectedStopType() const { return selectedStopType_; }
    void setSelectedStopType(int t) { selectedStopType_ = t; }

    std::vector<Row> rows() override;
    bool isCurrentRow(int row) override { return 2 - row == selectedStopType_; }
    void choose(int row) override { report(2 - row); }

protected:
    ApertureSettingsViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    int selectedStopType_ = 0;
};

}  // namespace skyvela
