#pragma once
// The field-of-view calculator: for the current camera's sensor, a focal length with
// teleconverters, a subject distance and an orientation, the horizontal, vertical and diagonal
// angles of view and the width, height and diagonal framed at the subject, as a table and a
// drawing. The map's field-of-view tool opens a read-only variant on its own model.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "calculators/fov/FovVisualView.h"
#include "calculators/frame/CameraCalculatorViewController.h"
#include "photo/AbstractCamera.h"
#include "photo/Fov.h"
#include "platform/ui/TableView.h"
#include "ar/ARViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class FovCalculatorView : public CameraCalculatorView {
public:
    enum Key : std::int64_t {
        KeyFocalLength = 0,
        KeySubjectDistance = 1,
        KeyOrientation = 2,
        KeyHorizontalAov = 3,
        KeyVerticalAov = 4,
        KeyDiagonalAov = 5,
        KeyHorizontalFov = 6,
        KeyVerticalFov = 7,
        KeyDiagonalFov = 8,
    };
    enum TabTag : long { TabInverse = 0, TabAR = 1, TabToDof = 2, TabShare = 3 };

    static std::shared_ptr<FovCalculatorView> create(bool addCameraButton, bool addInverseFieldButton, bool disableButtons) {
        return platform::makeShared<FovCalculatorView>(addCameraButton, addInverseFieldButton, disableButtons);
    }

    platform::TableView* resultsTable() const { return resultsTable_.get(); }
    FovVisualView* visualFov() const { return visualFov_.get(); }
    bool isPortrait() const { return isPortrait_; }
    void setIsPortrait(bool portrait);
    std::string orientationValueText() const;

    virtual void refreshInputValuesWithFovModel(const Fov& model);
    void refreshOutputValuesWithFovModel(const Fov& model);

    void addCalculatorButtons() override;
    std::int64_t numberOfPagesForPageControl() override { return 2; }
    std::vector<std::shared_ptr<CameraCalculatorScrollPage>> addScrollPages() override;
    std::shared_ptr<SVTabBar> addTabBar() override;
    double tableHeight() override;
    std::string nameForKey(std::int64_t key) override;
    std::string imageNameForKey(std::int64_t key) override;

protected:
    FovCalculatorView(bool addCameraButton, bool addInverseFieldButton, bool disableButtons)
        : CameraCalculatorView(addCameraButton, addInverseFieldButton, disableButtons) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    bool isPortrait_ = false;
    std::shared_ptr<platform::TableView> resultsTable_;
    std::shared_ptr<FovVisualView> visualFov_;
};

class FovViewController : public CameraCalculatorViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate,
                          public HeightARViewControllerDelegate,
                          public SVViewControllerDelegate {
public:
    static constexpr const char* kClassName = "FovViewController";
    static std::shared_ptr<FovViewController> create() { return platform::makeShared<FovViewController>(nullptr); }
    // The read-only variant of the map's tool, on the tool's own model (the same object).
    static std::shared_ptr<FovViewController> initForPlannerWithFov(std::shared_ptr<Fov> fov) {
        return platform::makeShared<FovViewController>(std::move(fov));
    }

    const std::shared_ptr<Fov>& fovModel() const { return fovModel_; }
    bool forPlanner() const { return forPlanner_; }
    const std::optional<AbstractCamera>& camera() const { return camera_; }
    FovCalculatorView* fovView() const { return static_cast<FovCalculatorView*>(cameraCalculatorView()); }

    void updateCameraValues();
    virtual void reloadDataOnCameraChange();
    // The planner's model, or a usable camera's sensor: something to compute with.
    bool hasSensor() const { return forPlanner_ || camera_.has_value(); }
    // The outputs from the inputs; none (dashes) without a sensor or without a finite answer.
    void calculateResults();
    void refreshModelWithViewController(CalculatorInputValueViewController* popover);
    virtual void showAR();
    void doDone();

    std::shared_ptr<CameraCalculatorView> createCalculatorView() override;
    std::int64_t defaultUserPage() override;
    void saveCurrentPage() override;
    void saveUserDefaults() override;
    bool doCameraChange(platform::Control& sender) override;
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) override;
    void inputPadHasSelectButton(KTCalculatorInputPad& pad, KTCalculatorInputPadButton& button) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override;
    // The same steps after a change without a popover (the orientation button).
    virtual void applyChangeWithoutPopover();
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;

    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override { return 6; }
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

protected:
    explicit FovViewController(std::shared_ptr<Fov> plannerFov);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    std::shared_ptr<platform::TableViewCell> directCellForRow(platform::TableView& tv, int row);

private:
    std::shared_ptr<Fov> fovModel_;
    bool forPlanner_ = false;
    std::optional<AbstractCamera> camera_;
};

}  // namespace skyvela
