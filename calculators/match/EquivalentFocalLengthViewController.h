#pragma once
// The focal length match calculator: for camera 1 (the current camera) a focal length with
// teleconverters, an aperture and a subject distance; for camera 2 (chosen here) the focal lengths
// that give the same horizontal, vertical and diagonal angle of view and the stop that gives about
// the same depth of field, with both cameras' angles and depths of field.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "calculators/frame/CameraCalculatorViewController.h"
#include "photo/AbstractCamera.h"
#include "photo/EquivalentFocalLength.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/SVTableView.h"

namespace skyvela {

class EquivalentFocalLengthView : public CameraCalculatorView {
public:
    static std::shared_ptr<EquivalentFocalLengthView> create(bool addCameraButton, bool addInverseFieldButton) {
        return platform::makeShared<EquivalentFocalLengthView>(addCameraButton, addInverseFieldButton);
    }
    SVTableView* camera1ResultsTable() const { return camera1ResultsTable_.get(); }
    SVTableView* camera2ResultsTable() const { return camera2ResultsTable_.get(); }
    void refreshInputValuesWithModel(const EquivalentFocalLength& model);
    void reloadDataWithModel();

    void addCalculatorButtons() override;
    std::vector<std::shared_ptr<CameraCalculatorScrollPage>> addScrollPages() override;
    std::shared_ptr<SVTabBar> addTabBar() override;
    double tableHeight() override;
    std::string nameForKey(std::int64_t key) override;
    std::string imageNameForKey(std::int64_t key) override;
    void fitAllResultsInColumnsWithMargin(double margin) override;
    void fitAllResultsInRowsWithMargin(double margin) override;
    void layoutResultsInPagesWithMargin(double margin) override;

protected:
    EquivalentFocalLengthView(bool addCameraButton, bool addInverseFieldButton)
        : CameraCalculatorView(addCameraButton, addInverseFieldButton, false) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<SVTableView> camera1ResultsTable_, camera2ResultsTable_;
    std::shared_ptr<platform::View> separator_;
};

class EquivalentFocalLengthViewController : public CameraCalculatorViewController,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate,
                                            public CheckmarkTableViewControllerDelegate {
public:
    static constexpr const char* kClassName = "EquivalentFocalLengthViewController";
    static std::shared_ptr<EquivalentFocalLengthViewController> create() {
        return platform::makeShared<EquivalentFocalLengthViewController>();
    }

    const std::shared_ptr<EquivalentFocalLength>& model() const { return model_; }
    const std::optional<AbstractCamera>& camera1() const { return camera1_; }
    const std::optional<AbstractCamera>& camera2() const { return camera2_; }
    EquivalentFocalLengthView* matchView() const { return static_cast<EquivalentFocalLengthView*>(cameraCalculatorView()); }
    bool shouldUseOneTableOnly() const;
    // The cameras again from the settings (as after the picker chose one), and a new match.
    void reloadCameras();
    // The match of the two cameras; none (dashes) while either has no usable sensor.
    void calculateMatch();
    void updateCamera1Model();
    void updateCamera2Model();
    void refreshModelWithViewController(CalculatorInputValueViewController* popover);

    std::shared_ptr<CameraCalculatorView> createCalculatorView() override;
    void saveUserDefaults() override;
    bool doCameraChange(platform::Control& sender) override;
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override { showActionSheet(); }
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override { reloadCameras(); }

    int numberOfSectionsInTableView(platform::TableView& tv) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;

protected:
    EquivalentFocalLengthViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    // Which camera a section of a table shows (1 or 2).
    int cameraForTable(platform::TableView& tv, int section) const;
    int rowsForCamera(int camera) const;
    std::shared_ptr<EquivalentFocalLength> model_;
    std::optional<AbstractCamera> camera1_, camera2_;
};

}  // namespace skyvela
