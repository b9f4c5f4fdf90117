#pragma once
// The depth-of-field table: for the current camera and one focal length (with teleconverters),
// the depth of field of every subject distance (rows) and aperture stop (columns), as near and
// far limits or as the total; the first row holds each stop's hyperfocal distance.
#include <cstdint>
#include <memory>
#include <vector>

#include "calculators/tables/HyperfocalTableViewController.h"
#include "platform/ui/ImageView.h"

namespace skyvela {

class DofTableView : public HyperfocalTableView {
public:
    static std::shared_ptr<DofTableView> create(platform::Rect frame, std::int64_t tableType) {
        return platform::makeShared<DofTableView>(frame, tableType);
    }
    TopConfigButton* focalLengthButton() const { return focalLengthButton_.get(); }
    TopConfigButton* tableTypeButton() const { return tableTypeButton_.get(); }
    void setTableType(std::int64_t type);
    static std::shared_ptr<platform::ImageView> imageViewForTableType(std::int64_t type);
    void layoutSubviews() override;

protected:
    DofTableView(platform::Rect frame, std::int64_t type) : HyperfocalTableView(frame), initialType_(type) {}
    void setUp() override;

private:
    std::int64_t initialType_;
    std::shared_ptr<TopConfigButton> focalLengthButton_;
    std::shared_ptr<TopConfigButton> tableTypeButton_;
    std::shared_ptr<platform::View> focalLengthBackdrop_;
    std::shared_ptr<platform::View> tableTypeBackdrop_;
};

class DofTableViewController : public HyperfocalTableViewController {
public:
    static constexpr const char* kClassName = "DofTableViewController";
    static std::shared_ptr<DofTableViewController> create() { return platform::makeShared<DofTableViewController>(); }

    const std::vector<float>& subjectDistances() const { return subjectDistances_; }
    std::int64_t tableType() const { return tableType_; }
    DofTableView* dofTableView() const { return static_cast<DofTableView*>(tableView()); }
    static std::vector<float> standardSubjectDistances(bool imperial);

    void changeFocalLength();
    void refreshFocalLengthLabel();
    void toggleTableType();

    std::shared_ptr<HyperfocalTableView> createTableView() override;
    void createModels() override;
    void loadDefaults() override;
    void saveDefaults() override;
    unsigned long numberOfRows() const override { return subjectDistances_.size() + 1; }
    bool prepareModelForSelection() override;
    std::shared_ptr<KTGridViewCell> gridViewCellForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    std::shared_ptr<KTGridViewCell> gridViewHeaderForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override;
    bool popoverPresentationControllerShouldDismissPopover(platform::PopoverPresentationController& p) override;
    void showAR() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    DofTableViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::vector<float> subjectDistances_;
    std::int64_t tableType_ = 0;
};

}  // namespace skyvela
