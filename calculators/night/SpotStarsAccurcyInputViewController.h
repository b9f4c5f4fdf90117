#pragma once
// The spot-stars accuracy popover: two rows, the default and the accurate rule; choosing one stores
// it under "nightSpotStars_accuracy" and closes with Done.
#include <cstdint>

#include "photo/inputs/CalculatorInputValueViewController.h"
#include "ui/SVTableView.h"

namespace skyvela {

class SpotStarsAccurcyInputViewController : public CalculatorInputValueViewController,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate {
public:
    static constexpr const char* kAccuracyKey = "nightSpotStars_accuracy";

    static std::shared_ptr<SpotStarsAccurcyInputViewController> create(const std::string& title, std::uint64_t accuracy);
    // "Default" for 0, "Accurate" for any other value.
    static std::string stringForAccuracy(std::uint64_t accuracy);

    std::uint64_t accuracy() const { return accuracy_; }
    void setAccuracy(std::uint64_t a) { accuracy_ = a; }
    SVTableView* tableView() const { return tableView_.get(); }

    static constexpr double kRowHeight = 64;
    void viewDidLoad() override;
    void calculatorInputValueUnloadView() override { tableView_.reset(); }
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
    // Both rows whole, wide enough for the longer explanation.
    platform::Size contentSize() override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    SpotStarsAccurcyInputViewController(const std::string& title, std::uint64_t accuracy)
        : CalculatorInputValueViewController(title), accuracy_(accuracy) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::uint64_t accuracy_;
    std::shared_ptr<SVTableView> tableView_;
};

}  // namespace skyvela
