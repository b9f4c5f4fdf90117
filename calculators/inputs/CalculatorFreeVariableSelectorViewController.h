#pragma once
// The short list on which an inverse calculator (or a target popover) picks what it solves or
// which quantity it fixes: one row per name, a check mark on the current one. The choice goes to
// the delegate as the row number (long), then the list pops itself.
#include <memory>
#include <string>
#include <vector>

#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class CalculatorFreeVariableSelectorViewController : public CheckmarkTableViewController {
public:
    static constexpr const char* kClassName = "CalculatorFreeVariableSelectorViewController";
    static std::shared_ptr<CalculatorFreeVariableSelectorViewController> create(std::int64_t selected,
                                                                                std::vector<std::string> items) {
        return platform::makeShared<CalculatorFreeVariableSelectorViewController>(selected, std::move(items));
    }

    const std::vector<std::string>& fields() const { return fields_; }
    std::int64_t selectedField() const { return selectedField_; }
    void setSelectedField(std::int64_t f) { selectedField_ = f; }
    // Pushes the list on `host`'s navigation stack, the choice told to `host` (a
    // CheckmarkTableViewControllerDelegate); the list made.
    static std::shared_ptr<CalculatorFreeVariableSelectorViewController> pushOn(platform::ViewController& host,
                                                                                std::int64_t selected,
                                                                                std::vector<std::string> items);
    // The height the rows need (for a popover holding the list).
    double tableHeight() const { return kRowHeight * static_cast<double>(fields_.size()); }

    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override {
        return static_cast<int>(fields_.size());
    }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    CalculatorFreeVariableSelectorViewController(std::int64_t selected, std::vector<std::string> items);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::vector<std::string> fields_;
    std::int64_t selectedField_;
};

}  // namespace skyvela
