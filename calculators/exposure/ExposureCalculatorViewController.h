#pragma once
// The exposure calculator: a test exposure (aperture, shutter speed, ISO) fixes an exposure value;
// of the equivalent exposure the user sets two settings and an ND filter and the screen solves the
// third (the free variable) for the same light through the filter. It also shows the test's EV,
// exact and to the nearest third or half stop. The bar opens the EV table, the countdown timer
// with the equivalent shutter speed, and sharing.
#include <any>
#include <cstdint>
#include <memory>

#include "calculators/exposure/ExposureCalculatorView.h"
#include "calculators/exposure/ExposureEVTableViewController.h"
#include "calculators/frame/CameraCalculatorViewController.h"
#include "photo/Exposure.h"
#include "platform/ui/TableView.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class ExposureCalculatorViewController : public CameraCalculatorViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate,
                                         public CheckmarkTableViewControllerDelegate,
                                         public ExposureEVTableViewControllerDelegate,
                                         public SVViewControllerDelegate {
public:
    static constexpr const char* kClassName = "ExposureCalculatorViewController";
    static std::shared_ptr<ExposureCalculatorViewController> create() {
        return platform::makeShared<ExposureCalculatorViewController>();
    }

    const Exposure& testExposureModel() const { return testExposureModel_; }
    const Exposure& equivalentExposureModel() const { return equivalentExposureModel_; }
    std::int64_t freeVariableIndex() const { return freeVariableIndex_; }
    bool usedTestModel() const { return usedTestModel_; }
    // False when the free variable has no finite, positive solution: the results show "--" and the
    // timer gets no time.
    bool hasResult() const { return hasResult_; }
    ExposureCalculatorView* exposureView() const { return static_cast<ExposureCalculatorView*>(cameraCalculatorView()); }

    void refreshModelWithViewController(CalculatorInputValueViewController& popover);
    void refreshResults();
    void calculateInverseData();
    void changeFreeVariable();
    // The text of a results row (0 the solved setting, 1 the EV, 2 the EV rounded).
    std::string resultTextForRow(int row);

    std::shared_ptr<CameraCalculatorView> createCalculatorView() override;
    void saveUserDefaults() override;
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

    void didDismissController() override;
    void exposureEVTableViewDidSelectEV(std::int32_t ev) override;
    void viewControllerDidCloseWithDone(platform::ViewController& controller, bool done) override;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return CameraCalculatorView::kResultRowHeight;
    }

    void loadView() override;
    void viewDidLoad() override;

protected:
    using Key = ExposureCalculatorView::Key;
    ExposureCalculatorViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    Exposure testExposureModel_;
    Exposure equivalentExposureModel_;
    std::int64_t freeVariableIndex_ = ExposureCalculatorView::KeyShutterSpeed;
    bool usedTestModel_ = false;
    bool hasResult_ = true;
};

}  // namespace skyvela
