#pragma once
// The depth-of-field calculator: for the current camera, a focal length with teleconverters, an
// aperture and a subject distance, the hyperfocal distance and its near limit, the near and far
// limits, the total depth of field and its parts in front of and behind the subject, as a table
// and two drawings. Menu tag 0 is the classic calculator (the camera's circle of confusion), tag
// 1 the advanced one (the adjusted circle of confusion of the circle-of-confusion screen).
#include <memory>
#include <optional>

#include "calculators/dof/DofClassicCalculatorView.h"
#include "calculators/frame/CameraCalculatorViewController.h"
#include "photo/AbstractCamera.h"
#include "photo/Dof.h"
#include "platform/ui/TableView.h"
#include "ar/ARViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class DofClassicViewController : public CameraCalculatorViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public HeightARViewControllerDelegate,
                                 public SVViewControllerDelegate {
public:
    static constexpr const char* kClassName = "DofClassicViewController";
    static std::shared_ptr<DofClassicViewController> create() { return platform::makeShared<DofClassicViewController>(); }

    const std::shared_ptr<Dof>& dofModel() const { return dofModel_; }
    const std::optional<AbstractCamera>& camera() const { return camera_; }
    DofClassicCalculatorView* dofView() const { return static_cast<DofClassicCalculatorView*>(cameraCalculatorView()); }
    bool isAdvanced() const { return tag() != 0; }

    virtual void updateCameraValues();
    virtual void reloadDataOnCameraChange();
    // Takes a popover's value into the model (a focal length, an aperture, a subject distance).
    void refreshModelWithViewController(CalculatorInputValueViewController* popover);
    virtual void showAR();

    // Frame hooks.
    std::shared_ptr<CameraCalculatorView> createCalculatorView() override;
    std::int64_t defaultUserPage() override;
    void saveCurrentPage() override;
    void saveUserDefaults() override;
    bool doCameraChange(platform::Control& sender) override;
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;

    // Results table.
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override { return 7; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return CameraCalculatorView::kResultRowHeight;
    }

    void heightARViewControllerDidClose(platform::ViewController& controller) override;
    void viewControllerDidCloseWithDone(platform::ViewController& controller, bool done) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    DofClassicViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    // The classic table's row (0 hyperfocal ... 6 behind) as a cell.
    std::shared_ptr<platform::TableViewCell> classicCellForRow(platform::TableView& tv, int row);
    void applyFixedLens();
    void switchToFov();

private:
    std::shared_ptr<Dof> dofModel_;
    std::optional<AbstractCamera> camera_;
};

}  // namespace skyvela
