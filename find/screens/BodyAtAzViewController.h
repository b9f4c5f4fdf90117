#pragma once
// The find tool for the days on which the sun or the moon stands at an azimuth: a map with the
// observer pin (red, the planner's) and a draggable target pin (yellow for the sun, blue for the
// moon, the planner's second pin). The searched azimuth is always the initial geodesic azimuth
// from the observer to the target, so every input (map, compass, numbers, camera) moves the
// target and the azimuth is read back from the pins. Both pins are written to the planner's
// settings. The search button opens the results at that azimuth. It is also the base of the
// find-at-azimuth-and-elevation screen.
#include <memory>
#include <optional>

#include "ar/ARViewController.h"
#include "core/geo/GeodeticCalculator.h"
#include "core/geo/SVSector.h"
#include "core/geo/WebServiceRequestOperationDelegate.h"
#include "find/inputs/AzElInputViewController.h"
#include "find/screens/BodyAtAzView.h"
#include "map/screens/MapDetailViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/TableView.h"
#include "ui/SVTableViewSegmentedCell.h"

namespace skyvela {

class AzimuthManager;
class FindResultsViewController;
class MapWithSecondaryPinManager;
class RangeDateTimePickerController;

class BodyAtAzViewController : public MapDetailViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public BodyAtAzViewDelegate,
                               public KTTabBarDelegate,
                               public SVTableViewSegmentedCellDelegate,
                               public SVViewControllerDelegate,
                               public WebServiceRequestOperationDelegate,
                               public AzElInputViewControllerDelegate {
public:
    static constexpr const char* kClassName = "BodyAtAzViewController";
    static constexpr const char* kAzimuthErrorKey = "find_azimuth_error";
    static constexpr const char* kStartDateKey = "date_range_defaultStartDate";
    static constexpr const char* kEndDateKey = "date_range_defaultEndDate";
    static constexpr const char* kResetPinKey = "find_reset_find_pin_position";
    // The azimuth of a direction that is no position (2^-126).
    static constexpr double kNoPositionValue = 1.1754943508222875e-38;
    // Pins closer than this (metres) would make every typed or aimed azimuth a no-op.
    static constexpr float kMinimumTargetDistance = 100.0f;
    // The least distance (points) of a freshly placed target from the observer pin.
    static constexpr float kMinimumTargetOffset = 40.0f;

    static std::shared_ptr<BodyAtAzViewController> create();
    ~BodyAtAzViewController() override;

    // ---- State ---------------------------------------------------------------------------------
    int bodyType() const { return bodyType_; }
    const std::shared_ptr<BodyAtAzView>& bodyAtAzView() const { return bodyAtAzView_; }
    float pin2pinDistance() const { return pin2pinDistance_; }
    const SVSector& visibilitySector() const { return visibilitySector_; }
    int numericInputType() const { return numericInputType_; }
    const std::shared_ptr<AzElInputViewController>& numericInputViewController() const { return numericInput_; }
    platform::LocationCoordinate2D currentPosition() const { return currentPosition_; }
    double currentBearing() const { return currentBearing_; }
    void setCurrentBearing(double b) { currentBearing_ = b; }
    float bearingError() const { return bearingError_; }
    void setBearingError(float e);
    platform::Date startDate() const { return startDate_; }
    platform::Date endDate() const { return endDate_; }
    const std::shared_ptr<RangeDateTimePickerController>& datePickerController() const { return datePicker_; }
    bool pinInsideVisibleSector() const { return pinInsideVisibleSector_.value_or(true); }
    std::shared_ptr<AzimuthManager> azimuthManager() const { return azimuthManager_.lock(); }
    void setAzimuthManager(std::weak_ptr<AzimuthManager> m) { azimuthManager_ = std::move(m); }
    const std::shared_ptr<MapWithSecondaryPinManager>& secondaryPinManager() const { return manager_; }
    platform::OperationQueue& operationQueue() { return *operationQueue_; }
    bool cancelOperation() const { return cancelOperation_; }
    void setCancelOperation(bool c) { cancelOperation_ = c; }
    // The azimuth as the user sees it (true or magnetic north).
    double shownAzimuth(double trueAzimuth) const;
    double trueAzimuth(double shownAzimuth) const;

    // ---- Operations ------------------------------------------------------------------------------
    virtual std::shared_ptr<FindResultsViewController> doSearch();
    virtual std::shared_ptr<BodyAtAzView> makeBodyAtAzView(platform::Rect frame);
    void setObstacleLocation(platform::LocationCoordinate2D c);
    void bearingChanged();
    virtual void updateBearing();
    virtual void recalculatePin2PinDistance();
    void recalculateRedPinAltitude();
    void recalculateSecondaryPinAltitude();
    virtual void updateSecondaryPinData();
    virtual void saveUserDefaults();
    void resetFindPosition();
    virtual void cancelPendingOperations();
    void recalculateVisibilitySector();
    std::string targetPinTitle() const;

    // ---- Input tabs ------------------------------------------------------------------------------
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void removePreviousAzimuthOption();
    void resetToDefaultAzimuthView();
    void showNumericAzimuthInputView();
    void showCompass();
    virtual void showAR();
    // The camera input, after the eye-height set-up when it has never been made.
    void showARAfterHeightSetUp();
    // The camera input at a direction (true azimuth, elevation).
    void showARAt(double azimuth, double elevation);
    // The direction a camera input chose, when the screen is one.
    static std::optional<std::pair<double, double>> arPositionOf(const platform::ViewController& screen);
    // Takes the answer of the compass or the camera input; false for any other screen.
    bool takeInputAnswer(platform::ViewController& screen, bool done);
    void ARButtonTapped(bool done);
    virtual void setTabBarsHidden(bool hidden);
    virtual void numericInputViewControllerDidValueChanged();
    void azElInputViewControllerDidTouchBackground() override;
    virtual void heightARViewControllerDidClose();

    // ---- Keyboard of the numeric input ------------------------------------------------------------
    // While the numeric input is open: a big screen shrinks the screen's view above the keyboard;
    // a small one lifts the whole screen (by at least 64 points) when the keyboard would cover the
    // input's last field, and hides the tab bars until the keyboard goes.
    void keyboardWasShown(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    bool isKeyboardShown() const { return keyboardShown_; }
    double keyboardHeight() const { return keyboardShown_ ? keyboardHeight_ : 0; }
    // How far the screen is lifted over the keyboard (0 when it is not).
    double keyboardLift() const { return keyboardLift_; }

    // ---- Map-screen hooks ------------------------------------------------------------------------
    std::shared_ptr<platform::View> mapContainerView() override;
    bool arePinsDraggable() override { return false; }
    platform::CoordinateRegion getMapBounds() override;
    double getMapHeading() override;
    void refreshMap() override;
    void mapDidFinishLayoutForFirstTime() override;
    void didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) override;
    void dropObstaclePinWithAddActionToUndoManager(bool addToUndo, bool insideVisibleArea) override;
    void bodyAtAzViewDidLayout() override { refreshMap(); }

    // ---- Answers -----------------------------------------------------------------------------------
    void viewControllerDidCloseWithDone(platform::ViewController& viewController, bool done) override;
    void viewControllerDidSelectDate(platform::ViewController& viewController, platform::Date date) override;
    void webServiceRequestOperationNetworkIsActive(WebServiceRequestOperation&, bool) override {}
    void webServiceRequestOperationDidFailWithError(WebServiceRequestOperation& operation,
                                                    const std::optional<platform::Error>& error) override;
    void webServiceRequestOperationDidLookUpAltitudeWithAccuracy(WebServiceRequestOperation& operation, float altitude,
                                                                 int accuracy) override;
    void tableViewSegmentedCellDidSelectItem(SVTableViewSegmentedCell&, SVTableViewCell&) override {}

    // ---- Table -----------------------------------------------------------------------------------
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override { return 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

    // ---- Life cycle -----------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    BodyAtAzViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    std::shared_ptr<platform::TableViewCell> dateRangeCell();
    std::shared_ptr<platform::TableViewCell> azimuthCell();
    std::shared_ptr<BodyAtAzViewController> self() { return sharedAs<BodyAtAzViewController>(); }
    void cancelAltitudeLookups();
    void presentInNavigation(const std::shared_ptr<platform::ViewController>& screen);

    int bodyType_ = 0;
    std::shared_ptr<BodyAtAzView> bodyAtAzView_;
    float pin2pinDistance_ = 0;
    SVSector visibilitySector_;
    int numericInputType_ = 0;
    std::shared_ptr<AzElInputViewController> numericInput_;
    platform::LocationCoordinate2D currentPosition_{0, 0};
    double currentBearing_ = 180;
    float bearingError_ = 0;
    platform::Date startDate_, endDate_;
    std::shared_ptr<RangeDateTimePickerController> datePicker_;
    std::unique_ptr<platform::OperationQueue> operationQueue_;
    bool cancelOperation_ = false;
    std::shared_ptr<SVTableViewSegmentedCell> segmentedCell_;
    GeodeticCalculator geodeticCalculator_;
    std::optional<bool> pinInsideVisibleSector_;
    std::shared_ptr<platform::OperationQueue> geoNameOperationsQueue_;
    std::weak_ptr<AzimuthManager> azimuthManager_;
    std::shared_ptr<MapWithSecondaryPinManager> manager_;
    std::shared_ptr<platform::ViewController> childInput_;
    std::shared_ptr<platform::ViewController> arInput_;
    std::shared_ptr<HeightARViewControllerDelegate> heightSetUpRelay_;
    // Groups the pending clearing of the fresh-placement flag apart from the screen's other timers
    // (every new azimuth cancels those).
    char resetTimer_ = 0;
    bool keyboardShown_ = false;
    double keyboardHeight_ = 0;
    double keyboardLift_ = 0;
    double restingTop_ = 0;
    bool shrunkForKeyboard_ = false;
    bool observingKeyboard_ = false;
};

}  // namespace skyvela
