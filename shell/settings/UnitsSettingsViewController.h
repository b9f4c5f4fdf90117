#pragma once
// The unit-system list (metric, imperial). It only reports the row; the settings screen stores it.
#include "shell/settings/SettingsChoiceListViewController.h"

namespace skyvela {

class UnitsSettingsViewController : public SettingsChoiceListViewController {
public:
    static std::shared_ptr<UnitsSettingsViewController> create() {
        return platform::makeShared<UnitsSettingsViewController>();
    }
    int selectedUnits() const { return selectedUnits_; }
    void setSelectedUnits(int u) { selectedUnits_ = u; }

    std::vector<Row> rows() override;
    bool isCurrentRow(int row) override { return row == selectedUnits_; }
    void choose(int row) override;

protected:
    UnitsSettingsViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    int selectedUnits_ = 0;
};

}  // namespace skyvela
