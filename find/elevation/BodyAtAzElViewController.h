#pragma once
// The find tool for the days on which the sun or the moon stands at an azimuth and an elevation:
// the find-at-azimuth screen with a second target coordinate. Its table's second row has an
// azimuth and an elevation segment; the elevation segment shows the elevation dial with the band
// of elevations at which the body can be seen in the chosen direction (worked out in the
// background while the user works), over a tab bar of elevation inputs (dial, inclinometer,
// camera, numbers).
#include <memory>
#include <optional>

#include "find/elevation/ElevationView.h"
#include "find/screens/BodyAtAzViewController.h"
#include "find/search/ElevationSectorOperation.h"
#include "platform/ui/ProgressView.h"

namespace skyvela {

class BodyAtAzElView : public BodyAtAzView {
public:
    static std::shared_ptr<BodyAtAzElView> initWithBody(int body, platform::Rect frame);
    enum ElevationTab : long { kElevation2D = 0, kElevationInclinometer = 1, kElevationAR = 2, kElevationNumeric = 3 };

    const std::shared_ptr<platform::View>& elevationContainerView() const { return elevationContainer_; }
    const std::shared_ptr<platform::View>& elevationAndProgressContainerView() const { return dialContainer_; }
    const std::shared_ptr<ElevationView>& elevationView() const { return elevationView_; }
    const std::shared_ptr<platform::ProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<SVTabBar>& elevationTabBar() const { return elevationTabBar_; }
    const std::shared_ptr<platform::View>& currentElevationTabView() const { return currentElevationTab_; }
    bool showsElevationPage() const { return elevationContainer_->superview() != nullptr; }

    void createElevationTabBar();
    void showAzimuthTab();
    void showElevationTab();
    void showElevationTabView(const std::shared_ptr<platform::View>& view);
    void showDefaultTabView() { showElevationTabView(dialContainer_); }
    void removeCurrentElevationTab();
    void layoutSubviews() override;

protected:
    BodyAtAzElView(platform::Rect frame, int body) : BodyAtAzView(frame, body) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::View> elevationContainer_, dialContainer_, currentElevationTab_;
    std::shared_ptr<ElevationView> elevationView_;
    std::shared_ptr<platform::ProgressView> progressView_;
    std::shared_ptr<SVTabBar> elevationTabBar_;
};

class BodyAtAzElViewController : public BodyAtAzViewController,
                                 public ElevationSectorDelegate,
                                 public ElevationViewDelegate {
public:
    static constexpr const char* kClassName = "BodyAtAzElViewController";
    static constexpr const char* kElevationKey = "find_elevation";
    static constexpr const char* kElevationErrorKey = "find_elevation_error";

    static std::shared_ptr<BodyAtAzElViewController> create();

    float currentElevation() const { return currentElevation_; }
    void setCurrentElevation(float e) { currentElevation_ = e; }
    float elevationError() const { return elevationError_; }
    void setElevationError(float e) { elevationError_ = e; }
    const std::optional<SVSector>& elevationSector() const { return elevationSector_; }
    BodyAtAzElView* elevationPageView() const;

    void recalculateElevationSector();
    float calculateHeightAboveTerrain() const;
    void refreshElevationData();
    void showNumericElevationInputView();
    void removePreviousElevationOption();
    void resetToDefaultElevationView();
    void showInclinometer();

    void elevationSectorOperationDidCompletedStep(ElevationSectorOperation& operation, float percentage,
                                                  const SVSector& sector) override;
    void elevationViewDidUpdateToElevation(ElevationView& view, float elevation) override;

    std::shared_ptr<FindResultsViewController> doSearch() override;
    std::shared_ptr<BodyAtAzView> makeBodyAtAzView(platform::Rect frame) override;
    void updateBearing() override;
    void updateSecondaryPinData() override;
    void saveUserDefaults() override;
    void cancelPendingOperations() override;
    void showAR() override;
    void setTabBarsHidden(bool hidden) override;
    void numericInputViewControllerDidValueChanged() override;
    void azElInputViewControllerDidTouchBackground() override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void tableViewSegmentedCellDidSelectItem(SVTableViewSegmentedCell& cell, SVTableViewCell& item) override;
    void viewControllerDidCloseWithDone(platform::ViewController& viewController, bool done) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    ~BodyAtAzElViewController() override;

protected:
    BodyAtAzElViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<SVTableViewSegmentedCell> azElCell();
    float currentElevation_ = 0, elevationError_ = 0;
    std::optional<SVSector> elevationSector_;
    std::shared_ptr<SVTableViewSegmentedCell> azElCell_;
    GeodeticCalculator heightCalculator_;
};

}  // namespace skyvela
