#pragma once
// The planner screen, the application's main map screen: the red pin (observer) and the black pin
// over a map, the time wheel, the paged information panel, the lines the renderer draws, layers and
// map tools, and the action bar that loads, saves and shares plans. It owns the planner model, the
// map-tool manager, the undo history of pin moves and the queue of web look-ups. Main thread only.
#include <any>
#include <functional>
#include <memory>
#include <optional>

#include "ar/ARViewController.h"
#include "planner/screen/plans/PlannerLoadViewController.h"
#include "core/geo/WebServiceRequestOperationDelegate.h"
#include "map/buttons/MapButtonsController.h"
#include "planner/calculators/MapCalculatorManagerDelegate.h"
#include "map/screens/MapLayersViewController.h"
#include "map/screens/MapWithPlanViewController.h"
#include "planner/model/PlannerManagerDelegate.h"
#include "planner/screen/PlannerEclipseLayers.h"
#include "planner/screen/PlannerView.h"
#include "planner/screen/heights/ObjectHeightViewController.h"
#include "planner/screen/panel/PlannerInfoPanel.h"
#include "planner/screen/wheel/PlannerTimeWheel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/map/MapGeometry.h"
#include "platform/ui/ViewController.h"
#include "ui/CustomMailActivity.h"
#include "ui/KTPageControl.h"
#include "ui/SVTabBar.h"
#include "ui/SVViewControllerDelegate.h"

namespace platform {
class ImageView;
class OperationQueue;
}  // namespace platform

namespace skyvela {

class AltitudesViewController;
class AzimuthManager;
class HeightAboveHorizonViewController;

class ImpactGenerator;
class MapButton;
class MapRendererView;
class MapSettings;
class MapView;
class PlannerCalculatorManager;
class PlannerManager;
class PlannerManagerSwiftStub;
class Planning;

// The find tools the find tab opens, made by the library that builds them (installed at start-up).
class PlannerFindTools {
public:
    virtual ~PlannerFindTools() = default;
    // Presents the tools over the planner's navigation controller.
    virtual void presentInNavigationController(platform::NavigationController& navigationController,
                                               std::weak_ptr<AzimuthManager> azimuthManager) = 0;
    // The planner's map type changed (the raw map type).
    virtual void updateMapType(long mapType) = 0;
    // Whether a screen that reports to the planner is one of the tools' own.
    virtual bool ownsScreen(const platform::ViewController& screen) const = 0;
};

class PlannerViewController : public MapWithPlanViewController,
                              public HeightARViewControllerDelegate,
                              public PlannerTimeWheelDelegate,
                              public PlannerInfoPanelDelegate,
                              public PlannerViewDelegate,
                              public KTTabBarDelegate,
                              public KTPageControlDelegate,
                              public WebServiceRequestOperationDelegate,
                              public MapCalculatorManagerDelegate,
                              public MapLayersViewControllerDelegate,
                              public SVViewControllerDelegate,
                              public ObjectHeightViewControllerDelegate,
                              public PlannerLoadViewControllerDelegate,
                              public CustomMailActivityDelegate {
public:
    static constexpr const char* kClassName = "PlannerViewController";
    static constexpr std::size_t kLevelsOfUndo = 30;
    // In drone mode the red pin flies at the drone's altitude, never above this.
    static constexpr float kMaximumDroneAltitude = 40000;
    // The zoom level the map takes for the device's place found at a first launch.
    static constexpr double kFirstLaunchZoomLevel = 11;
    static constexpr double kEqualCoordinateTolerance = 0.00001;
    static constexpr long kDefaultMapType = 9;

    static std::shared_ptr<PlannerViewController> create();
    ~PlannerViewController() override;

    // The eclipse and meteor layers are made through this factory (the plain layers by default).
    using EclipseLayersFactory = std::function<std::unique_ptr<PlannerEclipseLayers>(PlannerViewController&)>;
    static void setEclipseLayersFactory(EclipseLayersFactory factory);
    // The find tab's tools are made through this factory (none: the tab shows what is not built).
    using FindToolsFactory = std::function<std::shared_ptr<PlannerFindTools>(std::weak_ptr<SVViewControllerDelegate>)>;
    static void setFindToolsFactory(FindToolsFactory factory);
    const std::shared_ptr<PlannerFindTools>& findTools() const { return findTools_; }
    PlannerEclipseLayers& eclipseLayers() { return *eclipseLayers_; }

    // ---- Parts -------------------------------------------------------------------------------
    const std::shared_ptr<PlannerManager>& plannerModel() const { return plannerManager_; }
    const std::shared_ptr<PlannerView>& plannerView() const { return plannerView_; }
    const std::shared_ptr<PlannerCalculatorManager>& calculatorManager() const { return calculatorManager_; }
    platform::UndoManager& undoManager() { return *undoManager_; }
    const std::shared_ptr<platform::OperationQueue>& geoNameOperationsQueue() const { return geoNameOperationsQueue_; }
    const std::shared_ptr<MapButton>& undoButton() const { return undoButton_; }
    const std::shared_ptr<MapButton>& expandMapButton() const { return expandMapButton_; }
    const std::shared_ptr<MapButton>& redoButton() const { return redoButton_; }
    const std::shared_ptr<MapButton>& swapPinsButton() const { return swapPinsButton_; }
    const std::shared_ptr<MapButton>& expandLinesButton() const { return expandLinesButton_; }
    const std::shared_ptr<MapButton>& repositionPinButton() const { return repositionPinButton_; }
    bool blackPinShownInMap() const { return blackPinShownInMap_; }
    bool isSettingUp() const { return settingUp_; }

    // ---- Life cycle (view controller) ---------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    bool needsInternet() const override { return true; }
    bool canBecomeFirstResponder() const override { return true; }
    void saveState();
    void plannerUnloadView();
    void hideBlackPinIfNotUsed();

    // ---- Map-screen hooks ----------------------------------------------------------------------
    std::shared_ptr<platform::View> mapContainerView() override;
    bool arePinsDraggable() override { return true; }
    platform::CoordinateRegion getMapBounds() override;
    double getMapHeading() override;
    void mapDidFinishLayoutForFirstTime() override;
    void refreshMap() override;
    void addPinView(platform::LocationCoordinate2D c) override;
    void mapViewDidLongPress(platform::GestureRecognizer& recognizer) override;
    void positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager, const platform::Location& location,
                                                       bool goodAccuracy) override;
    void timeZoneChanged(const platform::TimeZone& zone);
    void restorePlannerTimeZone();

    // ---- Planner model -------------------------------------------------------------------------
    void didJumpToTimeInterval(std::int64_t seconds) override;
    void refreshRiseSetData() override;
    void refreshCurrentPositionData() override;
    void refreshMilkyWayVisibilityData() override;
    void refreshObstacleData() override;
    void refreshEclipseInfoData() override;
    void didResetFindViews() override;
    // The find tab: the find tools, made on first use and kept until they close; false when no
    // find tools are installed.
    bool showFindTools();
    // Takes the observer and the second pin over from the settings the find tools wrote.
    void reloadPinsFromSettings();
    void didChangeMapType() override;

    // ---- Load and save menus ---------------------------------------------------------------------
    void showLoadMenu(const std::shared_ptr<SVTabBarItem>& item);
    void showSaveMenu(const std::shared_ptr<SVTabBarItem>& item);
    void plannerLoadViewControllerDidCancel(PlannerLoadViewController& menu) override;
    void plannerLoadViewControllerDidSelectMapItem(PlannerLoadViewController& menu, const platform::MapItem& item) override;
    void plannerLoadViewControllerDidSelectCoordinate(PlannerLoadViewController& menu,
                                                      platform::LocationCoordinate2D coordinate) override;
    void plannerLoadViewControllerDidSelectPlan(PlannerLoadViewController& menu, const std::shared_ptr<Planning>& plan) override;
    void plannerLoadViewControllerDidSelectCoordinateAndDate(PlannerLoadViewController& menu,
                                                             platform::LocationCoordinate2D coordinate,
                                                             platform::Date date) override;

    // ---- Pins, undo and look-ups ---------------------------------------------------------------
    void setCurrentPosition(platform::LocationCoordinate2D c, bool updateAltitude);
    void updateTimeZone(bool altitude);
    void updateTimeZoneAndAltitude(bool zone, bool altitude);
    void redoUndoObserverPosition(platform::LocationCoordinate2D c, const platform::CoordinateRegion& region);
    static bool coordinateEqualTo(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b);
    void undoButtonClicked();
    void redoButtonClicked();
    void updateUndoRedoButtonState();
    void mapViewDidLongPressAt(platform::Point pointInMapView);
    void swapPinsButtonClicked();
    void expandLinesButtonClicked();
    void expandMapButtonClicked();
    void repositionPinButtonClicked();
    void dropPin();
    void cancelRepositionPinButton();
    void cancelMapButtonsState();
    void showDateTimePicker(const std::shared_ptr<SVTabBarItem>& item);
    void motionEnded(platform::Responder::MotionSubtype motion, const platform::Event& event) override;

    void webServiceRequestOperationNetworkIsActive(WebServiceRequestOperation& operation, bool active) override;
    void webServiceRequestOperationDidFailWithError(WebServiceRequestOperation& operation,
                                                    const std::optional<platform::Error>& error) override;
    void webServiceRequestOperationDidLookUpAltitudeWithAccuracy(WebServiceRequestOperation& operation, float altitude,
                                                                 int accuracy) override;
    void webServiceRequestOperationDidLookUpTimezone(WebServiceRequestOperation& operation,
                                                     const std::optional<platform::TimeZone>& zone) override;

    // ---- Black pin -----------------------------------------------------------------------------
    void dropObstaclePinWithAddActionToUndoManager(bool addActionToUndoManager, bool dropItInsideVisibleArea) override;
    void setObstaclePosition(platform::LocationCoordinate2D c, bool updateAltitude = true);
    // Brings a black pin that lies outside the visible map into it; true when it moved.
    void applySearchedPlace(const platform::MapItem& item);
    // Zooms the map to the active drone tool's altitude (a given one first becomes the tool's
    // plan altitude); nothing without the drone tool.
    void adjustMapAreaForDroneAltitude(std::optional<float> planAltitude = std::nullopt);
    bool updateObstaclePinPositionIfNecessary();
    void redoUndoObstaclePosition(platform::LocationCoordinate2D c, bool visible, const platform::CoordinateRegion& region);
    void removeObstaclePin();
    void setObstacleAltitudeWithAccuracy(float altitude, int accuracy);
    void recalculateObstacleData();

    // ---- Loading and layers ----------------------------------------------------------------------
    void loadPlan(const Planning& plan);
    // Takes over edited map settings (from the layers screen `screen`, or from a plan without one).
    void didChangeWithMapSettings(const MapSettings& settings, platform::ViewController* screen);
    void didChangeWithMapSettings(const std::shared_ptr<MapSettings>& settings,
                                  MapLayersViewController& viewController) override;

    // ---- Pins and map --------------------------------------------------------------------------
    void didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) override;
    void didTapOnPin(MapPinView& pin) override;
    void mapViewDidChangeProvider() override;
    std::optional<std::shared_ptr<MapMarkerInfo>> mapMarkerInfo(const std::any& data) override;
    bool didTapOnMarkerWithTag(const std::any& tag) override;
    void mapButtonsControllerDidLockedBar(MapButtonsController&, bool locked) override;
    void mapButtonsControllerDidTapLayersButton(MapButtonsController&, MapLayersButton&) override;

    // ---- Time wheel ----------------------------------------------------------------------------
    void plannerTimeWheelDidUpdateToDateRefreshOnlyDate(PlannerTimeWheel& wheel, platform::Date date,
                                                        bool refreshOnlyDate) override;
    void plannerTimeWheelDidTapToChangeDate(PlannerTimeWheel& wheel, platform::Date date) override;

    // ---- Panel, tab bar and screens ------------------------------------------------------------
    void plannerViewDidLayout() override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    bool tabBarDidTapMoreButton(SVTabBar& bar) override;
    void pageControlPageDidChange(KTPageControl& control) override;
    void showActionSheet();
    // The share sheet's mail entry: a draft titled "share_planner_mail_subject" with the plan's
    // link, the screenshot and the plan as a KMZ attachment.
    void performMailActivity(CustomMailActivity& activity) override;
    // Writes the current plan as "plan.kmz" in the caches directory; its path, or none. The plan's
    // link goes to `planLink` when given.
    std::optional<std::string> writePlanKmz(std::optional<std::string>* planLink = nullptr);
    void viewControllerDidCloseWithDone(platform::ViewController& viewController, bool done) override;
    void viewControllerDidSelectDate(platform::ViewController& viewController, platform::Date date) override;
    void didChangeObjectHeight(float value) override;
    // The altitudes of the pins (action bar) and the shadow's object height (panel).
    // On a big screen a popover from the altitudes item (arrow down) / from the object-height
    // field (arrow left or right); full screen otherwise.
    void showAltitudes(const std::shared_ptr<SVTabBarItem>& item = nullptr);
    void showObjectHeight(platform::View* field = nullptr);
    void altitudesDidClose(AltitudesViewController& screen, bool done);
    void showHeightAboveHorizon();
    void heightAboveHorizonDidClose(HeightAboveHorizonViewController& screen, bool done);
    void plannerInfoPanelDidTapOnChangeObjectHeight(PlannerInfoPanel&, KTTextFieldWithUnits&) override;
    void plannerInfoPanelDidTapShadowButton(PlannerInfoPanel&, InfoPanelButton&) override;
    void plannerInfoPanelDidTapObstacleButton(PlannerInfoPanel&, InfoPanelButton&) override;
    void plannerInfoPanelDidTapTwilightsButton(PlannerInfoPanel&, InfoPanelButton&) override;
    void plannerInfoPanelDidTapSunMoonButton(PlannerInfoPanel&, InfoPanelButton&) override;
    void plannerInfoPanelDidTapMilkyWayButton(PlannerInfoPanel&, InfoPanelButton&) override;
    void plannerInfoPanelDidTapMoonImage(PlannerInfoPanel&, std::int32_t tapCount) override;
    void plannerInfoPanelDidTapMilkyWayImage(PlannerInfoPanel&, std::int32_t tapCount) override;
    void plannerInfoPanelDidScroll(PlannerInfoPanel&, platform::ScrollView&) override;
    void plannerInfoPanelWillBeginDragging(PlannerInfoPanel&, platform::ScrollView&) override;
    void plannerInfoPanelDidEndDecelerating(PlannerInfoPanel&, platform::ScrollView&) override;
    void plannerInfoPanelDidTapEclipseButton(PlannerInfoPanel&, InfoPanelButton&) override;
    void plannerInfoPanelDidTapMeteorShowerButton(PlannerInfoPanel&, InfoPanelButton&) override;
    void plannerInfoPanelEclipseDrawingClicked(PlannerInfoPanel&) override;
    void plannerInfoPanelDidTapOnMjd(PlannerInfoPanel&, double mjd, bool useSeconds) override;

    // ---- Map tools -----------------------------------------------------------------------------
    void updatePlannerMode();
    platform::Size compassMargins() override;
    void showCalculatorViewController(const std::shared_ptr<platform::ViewController>& viewController,
                                      const std::shared_ptr<platform::View>& sender) override;
    void dismissCalculatorViewController(const std::shared_ptr<platform::ViewController>& viewController) override;
    void showCalculatorMessageWithTitle(const std::string& title, const std::string& message) override;
    void changePinAndLinesVisibilityWithShowLinesAndPin(bool showLinesAndPin) override;
    void mapCalculatorRefreshMap() override { refreshMap(); }
    void updateCompassConstraints() override { MapDetailViewController::updateCompassConstraints(); }

protected:
    PlannerViewController();
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    bool firstLaunchLocating_ = false;
    std::shared_ptr<PlannerViewController> self();
    // The AR tab: the sun and moon camera view (the eye height first, once).
    void ARButtonTapped();
    // The night tab: the meteor showers over the night sky when the meteor layer shows, else the
    // night sky, at the red pin and the planner's date.
    void nightARButtonTapped();
    void heightARViewControllerDidClose(platform::ViewController& controller) override;
    void addMapButtonsToContainer();
    void showMessage(const std::string& titleKey, const std::string& messageKey);
    void dismissPresented();
    // Gives a presented screen a Cancel button that closes it, unless it has a left button.
    void addCancelButton(platform::ViewController& controller, const std::shared_ptr<platform::NavigationController>& nav);
    // In a navigation controller: a popover from `anchor` (a rectangle of this screen's view) on a
    // big screen when an anchor is given, else a full screen.
    void presentModally(const std::shared_ptr<platform::ViewController>& controller,
                        std::optional<platform::Rect> anchor = std::nullopt,
                        platform::PopoverArrowDirection arrows = platform::PopoverArrowDirection::Down,
                        platform::Size preferredSize = {});
    void cancelLookups(bool dropDelegatesOnly);

    std::shared_ptr<PlannerManager> plannerManager_;
    std::shared_ptr<PlannerManagerSwiftStub> plannerStub_;
    std::shared_ptr<PlannerCalculatorManager> calculatorManager_;
    std::unique_ptr<platform::UndoManager> undoManager_;
    std::shared_ptr<platform::OperationQueue> geoNameOperationsQueue_;
    std::shared_ptr<PlannerView> plannerView_;
    std::shared_ptr<MapButton> repositionPinButton_, undoButton_, redoButton_, expandMapButton_, swapPinsButton_,
        expandLinesButton_;
    std::shared_ptr<platform::ImageView> repositionImageView_;
    std::unique_ptr<ImpactGenerator> generator_;
    std::unique_ptr<PlannerEclipseLayers> eclipseLayers_;
    std::shared_ptr<PlannerFindTools> findTools_;
    bool isPopoverOpenedByTimeWheel_ = false;
    bool blackPinShownInMap_ = false;
    bool pageControlUsed_ = false;
    bool settingUp_ = false;
    bool placeUnknown_ = false;  // the red pin's place is a stand-in: nothing is looked up for it
    bool nightARAfterEyeHeight_ = false;
    platform::NotificationCenter::ObserverToken checkpointObserver_ = 0, backgroundObserver_ = 0;
};

}  // namespace skyvela
