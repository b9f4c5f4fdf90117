#pragma once
// The base of every camera-overlay screen: the camera picture, the overlay drawn through the
// renderer, the model-view matrix of each frame from the device attitude, the magnetic
// declination, a calibration offset and the eye height, the projection from the lens's angle of
// view, conversion of screen points to azimuth and elevation, ground geometry, the start
// sequence with its cover, and the action bar. Subclasses override the hooks and draw between
// beginRender and endRender; they never touch the camera or the sensors themselves.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ar/ARLabelLayout.h"
#include "platform/foundation/Date.h"
#include "platform/graphics/Matrix4.h"
#include "platform/graphics/SoftwareRenderer.h"
#include "platform/sensors/Location.h"
#include "platform/ui/RenderView.h"
#include "platform/ui/ViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/SVTabBar.h"

namespace platform {
class ActivityIndicatorView;
class ActivityViewController;
class Label;
class View;
}  // namespace platform

namespace skyvela {

class ARCameraPreviewView;
class ProgressHUD;
class SVMotionManager;

class HeightARViewControllerDelegate {
public:
    virtual ~HeightARViewControllerDelegate() = default;
    virtual void heightARViewControllerDidClose(platform::ViewController& controller) = 0;
};

class ARViewController : public platform::ViewController,
                         public platform::RenderViewDelegate,
                         public KTTabBarDelegate,
                         public CheckmarkTableViewControllerDelegate {
public:
    struct Sensors {
        bool heading = false;
        bool gyroscope = false;
        bool accelerometer = false;
    };
    // What the device has (set at start-up from the motion source, and by tests).
    static Sensors sensors();
    static void setSensors(const Sensors& sensors);
    // A heading and a gyroscope or an accelerometer: the screens offer their AR items.
    static bool isAvailableOnDevice();

    // "ar_webcam_field_of_view": the webcam's angle across its long side, degrees (60 unless a
    // usable angle is stored).
    static float webcamFieldOfView();
    // "ar_webcam_device": the webcam node chosen ("/dev/videoN"), tried first when the camera
    // views take a webcam; empty (also for anything that is no such node): the first usable one.
    static std::string webcamDevice();
    static void setWebcamDevice(const std::string& node);
    // "global_device_height_AR_configured".
    static bool isHeightARConfigured();
    static void setHeightArConfigured(bool configured);
    // Presents the eye-height screen in a navigation controller; the delegate hears when it closes.
    static void showConfigHeightARInViewController(platform::ViewController& presenter,
                                                   std::weak_ptr<HeightARViewControllerDelegate> delegate);

    struct Polar {
        double azimuth = 0;
        double elevation = 0;
    };

    ~ARViewController() override;

    const std::optional<platform::Location>& location() const { return location_; }
    virtual void setLocation(std::optional<platform::Location> location);
    // The date on show; nothing means the present.
    const std::optional<platform::Date>& currentDate() const { return currentDate_; }
    virtual void setCurrentDate(std::optional<platform::Date> date);
    platform::Date dateOnShow() const { return currentDate_ ? *currentDate_ : present(); }

    // The present of the camera views: the machine's clock unless replaced (tests run views on
    // a clock of their own).
    using PresentClock = std::function<platform::Date()>;
    static platform::Date present();
    static void setPresentClock(PresentClock clock);
    // While a view follows the present, its sky moves with the clock at least this often (seconds
    // of the main loop's clock) while it runs.
    static constexpr double kFollowInterval = 20;
    // A second of frames without a change stops the per-frame callback; until something changes a
    // timer looks every kIdlePollInterval seconds.
    static constexpr int kIdleFramesBeforePolling = 60;
    static constexpr double kIdlePollInterval = 0.1;
    // Called every kFollowInterval while the view runs and follows the present.
    virtual void presentDidAdvance() {}
    // The view started running (sensors, camera, frames) or stopped or paused.
    virtual void viewRunningDidChange(bool running) {}

    // The application gives up or takes back the front: the sensors and the frames pause and carry
    // on; the camera picture stays on show meanwhile.
    void willResignActive();
    void didBecomeActive();
    bool isPausedWhileInactive() const { return pausedWhileInactive_; }

    // --- Fields subclasses read and write ---------------------------------------------------
    platform::Matrix4 metalModelViewMatrix;
    platform::Matrix4 metalFrameViewModelMatrix;
    platform::Matrix4 metalProjectionMatrix;
    float magneticDeclination = 0;
    float currentHeading = -1;
    float correctionFactor = 1;
    float heightARDeviceHeight = 0;
    bool shouldUpdateBuffers = false;
    double offsetModelViewMatrixAngle = 0;
    double offsetModelViewMatrixTranslation = 0;
    AngleOfView cameraAngleOfView;

    // --- Hooks ---------------------------------------------------------------------------------
    virtual void createModels();
    virtual void setupMetal();
    virtual void tearDownMetal();
    virtual void recreateDynamicModel() {}
    // One display frame: builds the model-view matrix when ready; subclasses then draw.
    virtual void drawInMTKView();
    virtual void drawSceneEnded() {}
    virtual void layoutViews();
    virtual float nearClippingPlaneDistance() const { return 1; }
    virtual float farClippingPlaneDistance() const { return 120; }

    // --- Renderer --------------------------------------------------------------------------------
    void loadAssets();
    bool beginRender();
    void prepareRender() { prepareRender(0); }
    void prepareRender(int slot) { prepareRender(slot, metalModelViewMatrix); }
    void prepareRender(int slot, const platform::Matrix4& model) { prepareRender(slot, model, metalProjectionMatrix); }
    void prepareRender(int slot, const platform::Matrix4& model, const platform::Matrix4& projection);
    void renderFrame(int pipeline, int dataIndex, int frameIndex, int textureIndex, int samplerIndex,
                     platform::PrimitiveType type, int vertexStart, int vertexCount, const std::string& name);
    void endRender();
    int newBuffer(std::size_t size, const void* data, int type);
    void updateBuffer(int index, std::size_t size, const void* data, int type);
    void deleteBuffers();
    int loadTexture(const std::string& name, const platform::Image* image, int atIndex = -1);
    void deleteTextures();
    platform::SoftwareRenderer& renderer();

    // --- Labels on the picture -------------------------------------------------------------------
    // Before a frame is drawn: the labels it would draw are placed so that none covers another,
    // or the views over the picture (placeLabels puts them forward; viewsOverPicture names the
    // views). What was kept, and where it stands, stays until the next frame.
    void layOutLabels();
    virtual void placeLabels(ARLabelLayout& layout) {}
    virtual std::vector<const platform::View*> viewsOverPicture() const { return {}; }
    const ARLabelLayout& labelLayout() const { return labelLayout_; }
    // What the screen shows of the overlay (its points): within the root view, above the action bar.
    platform::Rect shownPartOfPicture();

    // --- Projection and geometry ---------------------------------------------------------------
    void updateProjectionMatrix();
    void updateProjectionMatrixForInterfaceOrientation(int orientation, float aspectRatio);
    float heading();
    Polar convertPointToPolar(platform::Point point) const;
    float depthAngleForDistance(float d, float depth) const;
    float depthForDistance(float d, float angle) const;
    float verticalAngleForDistance(float d, float height) const;
    float heightForDistance(float d, float angle) const;
    // 1 portrait, 2 upside down, 3 and 4 landscape, as the interface stands.
    int interfaceOrientation() const;
    // The orientation the attitude is turned for (the interface's, unless the window was turned
    // while the device reports itself upright).
    int attitudeOrientation() const;
    platform::Rect calculateArViewForCurrentDevice() const;

    // --- State -----------------------------------------------------------------------------------
    bool isReady() const;
    bool shouldDrawView();
    bool modelsCreated() const { return modelsCreated_; }
    bool isCoverShowing() const { return spinnerBlackView_ != nullptr; }
    std::string coverText() const;
    SVMotionManager& motionManager() { return *motionManager_; }
    const SVMotionManager& motionManager() const { return *motionManager_; }
    const std::shared_ptr<platform::RenderView>& metalView() const { return metalView_; }
    const std::shared_ptr<SVTabBar>& tabBarView() const { return tabBarView_; }
    const std::shared_ptr<ARCameraPreviewView>& captureView() const { return captureView_; }
    // Draws a frame now when something changed since the last one (the frame callback does this
    // once per display frame); true when a frame was drawn.
    bool drawFrameIfNeeded();
    // Asks for a frame even though no input changed.
    void setNeedsFrame() { needsFrame_ = true; }
    // Frames that reached the screen.
    std::uint64_t framesDrawn() const;

    // --- Lenses ---------------------------------------------------------------------------------
    const std::vector<std::string>& deviceCameraTypes() const { return deviceCameraTypes_; }
    const std::string& captureDeviceType() const { return captureDeviceType_; }
    void updateTabBarItemCameraFocalLength();
    // Switches to another lens; a lens that cannot be opened leaves the one in use.
    bool changeDeviceType(const std::string& type);
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;
    void showLensPicker();

    // --- Snapshot -------------------------------------------------------------------------------
    // The share item: the progress overlay, the snapshot, then the share sheet (at once with the
    // virtual sky; when the webcam's still photo has come with the webcam).
    void preShowActionSheet();
    bool isTakingSnapshot() const { return takingSnapshot_; }
    // The AR picture for `done`: with the webcam, its still photo under the overlay (the frame on
    // show instead when no photo comes within kStillTimeLimit seconds or the webcam fails, the
    // reason said on stderr); the virtual sky's picture is computed for the view, so it is
    // composed at once.
    static constexpr double kStillTimeLimit = 3;
    void takeSnapshotWithCompletionHandler(std::function<void(std::shared_ptr<platform::Image>)> done);
    // The camera picture with the overlay, at the AR frame's size; `photo`, when given, is the
    // webcam's still photo, drawn where and as its frames are.
    std::shared_ptr<platform::Image> takeSnapshot(const std::shared_ptr<platform::Image>& photo = nullptr);
    // The screen picture with the AR picture placed where the AR frame stands.
    std::shared_ptr<platform::Image> mergeARImage(const std::shared_ptr<platform::Image>& arImage,
                                                  const std::shared_ptr<platform::Image>& screen);
    virtual std::shared_ptr<platform::Image> processScreenshot(std::shared_ptr<platform::Image> image) { return image; }
    // The screen as the shared picture's background (the screen as it is shown).
    virtual std::shared_ptr<platform::Image> screenPicture();
    // A JPEG with the place and (when given) the date; the plain JPEG when the tags cannot be written.
    static std::vector<std::uint8_t> addLocationData(const platform::Location& location,
                                                     std::optional<platform::Date> date, const platform::Image& image);
    // "2024:03:01 18:30:05" in the working time zone.
    static std::string exifDateText(platform::Date date);
    void showActionSheetWithImageData(std::vector<std::uint8_t> data);
    const std::vector<std::uint8_t>& lastSharedData() const { return lastSharedData_; }
    // The share sheet while it is shown.
    const std::shared_ptr<platform::ActivityViewController>& activityController() const { return activityController_; }

    void setupAndStartAR();
    void startAR();
    void stopAR();
    void updateMagneticDeclinationValue();
    // The analytics "screen_view" event of a camera view.
    static void logScreenView(const std::string& name);

    // --- View controller ---------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void drawInRenderView(platform::RenderView& view) override;
    // Frames draw only what the screen shows of them: a new part shown is drawn at once.
    void renderViewVisiblePartDidChange(platform::RenderView&) override { needsFrame_ = true; }
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    bool supportsLandscape() const override { return true; }

protected:
    explicit ARViewController(std::optional<platform::Location> location);
    void setSpinnerText(const std::string& key);
    void removeSpinnerIfAnimating();

private:
    void addSpinnerToView(platform::View& root);
    void finishSnapshot(const std::shared_ptr<platform::Image>& arImage, const std::shared_ptr<SVTabBarItem>& item);
    void showProgressHUDWithMessage(const std::string& text);
    void hideProgressHUD();
    std::shared_ptr<SVTabBarItem> shareItem() const;
    // The share sheet's arrow follows the share item when the view is laid out again.
    void reanchorActivityController();
    void centerSpinner();
    std::uint64_t inputSignature() const;
    void scheduleFollowTick();
    void drawIfInputsChanged();
    void pollWhileIdle();

    std::optional<platform::Location> location_;
    std::optional<platform::Date> currentDate_;
    std::unique_ptr<SVMotionManager> motionManager_;
    std::shared_ptr<ARCameraPreviewView> captureView_;
    std::shared_ptr<platform::RenderView> metalView_;
    std::shared_ptr<platform::View> arBackgroundView_;
    std::shared_ptr<SVTabBar> tabBarView_;
    std::shared_ptr<platform::View> spinnerBlackView_;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    std::shared_ptr<platform::Label> spinnerLabel_;
    bool viewHasLoaded_ = false, modelsCreated_ = false, hasHadValidHeading_ = false;
    bool needsFrame_ = true;
    bool cameraDeniedShown_ = false;
    bool takingSnapshot_ = false;
    bool pausedWhileInactive_ = false;
    char followTimer_ = 0;  // the owner of the follow timer on the main loop
    char idlePoll_ = 0;     // the owner of the idle poll on the main loop
    int idleFrames_ = 0;
    std::shared_ptr<ProgressHUD> progressHUD_;
    std::uint64_t lastSignature_ = ~0ull;
    int lastOrientation_ = 0;
    std::vector<std::string> deviceCameraTypes_;
    std::string captureDeviceType_;
    std::vector<std::uint8_t> lastSharedData_;
    std::shared_ptr<platform::ActivityViewController> activityController_;
    std::shared_ptr<SVTabBarItem> activityControllerTabBarItem_;
    ARLabelLayout labelLayout_;
};

}  // namespace skyvela
