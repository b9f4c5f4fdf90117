#pragma once
// The spot-stars calculator: the longest exposure that keeps stars as points for the current
// camera, the lens (focal length with up to two teleconverters, aperture) and the declination of the
// stars aimed at, by the NPF rule (needs the sensor's pixel count) and by the rule of 500. The bar
// opens the spot-stars finder over the camera picture and the countdown timer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ar/ARViewController.h"
#include "calculators/frame/CalculatorTableCell.h"
#include "calculators/frame/CameraCalculatorViewController.h"
#include "photo/AbstractCamera.h"
#include "photo/SpotStarsModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

// A results row: title and value on one line, a wrapped explanation under them.
class SpotStarCalculatorCell : public CalculatorTableCell {
public:
    static std::shared_ptr<SpotStarCalculatorCell> create(platform::TableViewCellStyle style,
                                                          const std::string& reuseIdentifier) {
        return platform::makeShared<SpotStarCalculatorCell>(style, reuseIdentifier);
    }
    platform::Label* subDetailLabel() const { return subDetailLabel_.get(); }
    void layoutSubviews() override;

protected:
    SpotStarCalculatorCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
        : CalculatorTableCell(style, std::move(reuseIdentifier)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::Label> subDetailLabel_;
};

class NightSpotStarsCalculatorView : public CameraCalculatorView {
public:
    enum Key : std::int64_t { KeyFocalLength = 0, KeyAperture = 1, KeyDeclination = 2, KeyAccuracy = 3 };
    enum TabTag : long { TabAR = 0, TabTimer = 1, TabShare = 2 };

    static std::shared_ptr<NightSpotStarsCalculatorView> create(bool addCameraButton, bool addInverseFieldButton) {
        return platform::makeShared<NightSpotStarsCalculatorView>(addCameraButton, addInverseFieldButton);
    }

    platform::View* maxExposureTimePanel() const { return maxExposureTimePanel_.get(); }
    platform::TableView* resultsTable() const { return resultsTable_.get(); }

    void refreshInputValues(const SpotStarsModel& model);
    void refreshOutputValues();

    void addCalculatorButtons() override;
    std::vector<std::shared_ptr<CameraCalculatorScrollPage>> addScrollPages() override;
    std::shared_ptr<SVTabBar> addTabBar() override;
    std::int64_t numberOfPagesForPageControl() override { return 0; }
    double tableHeight() override;
    std::string nameForKey(std::int64_t key) override;
    std::string imageNameForKey(std::int64_t key) override;
    void layoutSubviews() override;

protected:
    NightSpotStarsCalculatorView(bool addCameraButton, bool addInverseFieldButton)
        : CameraCalculatorView(addCameraButton, addInverseFieldButton, false) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::View> maxExposureTimePanel_;
    std::shared_ptr<platform::Label> panelLabel_;
    std::shared_ptr<platform::TableView> resultsTable_;
};

class NightSpotStarsCalculatorViewController : public CameraCalculatorViewController,
                                               public platform::TableViewDataSource,
                                               public platform::TableViewDelegate,
                                               public HeightARViewControllerDelegate,
                                               public SVViewControllerDelegate {
public:
    static constexpr const char* kClassName = "NightSpotStarsCalculatorViewController";
    static constexpr const char* kDeclinationKey = "nightSpotStars_declination";
    static constexpr const char* kCheckedDeclinationKey = "nightSpotStars_checkedDecValue";
    // cos δ must stay above 0: the poles themselves are left out.
    static constexpr float kMaximumDeclination = 89.99f;

    static std::shared_ptr<NightSpotStarsCalculatorViewController> create() {
        return platform::makeShared<NightSpotStarsCalculatorViewController>();
    }

    // Once per installation: a declination of exactly 35 stored by earlier versions (their default)
    // becomes 0, the celestial equator.
    static void migrateStoredDeclination();
    // Within ±89.99°; not a number gives 0.
    static float clampedDeclination(float degrees);

    const std::shared_ptr<SpotStarsModel>& spotStarsModel() const { return spotStarsModel_; }
    const std::optional<AbstractCamera>& camera() const { return camera_; }
    NightSpotStarsCalculatorView* spotStarsView() const {
        return static_cast<NightSpotStarsCalculatorView*>(cameraCalculatorView());
    }
    // The NPF row is shown for a digital camera with a pixel count.
    bool showsNPFRow() const;
    // A digital camera whose pixel count is not known: the NPF row says so and opens the camera
    // editor on a camera of the user's own with the same sensor, where the count can be entered.
    bool pixelCountUnknown() const;
    void enterPixelCount();
    // What the timer counts: the NPF time when its row is shown, else the rule of 500; nothing when
    // neither is a finite time.
    std::optional<float> timerExposureTime() const;

    void updateCameraValues();
    void refreshModelWithViewController(CalculatorInputValueViewController* popover);
    void applyChange(CalculatorInputValueViewController* popover);
    void showAR();
    void showTimer();

    std::shared_ptr<CameraCalculatorView> createCalculatorView() override;
    void saveUserDefaults() override;
    bool doCameraChange(platform::Control& sender) override;
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override { applyChange(&popover); }
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void heightARViewControllerDidClose(platform::ViewController& controller) override;
    void viewControllerDidCloseWithDone(platform::ViewController& controller, bool done) override;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override {
        return showsNPFRow() || pixelCountUnknown() ? 2 : 1;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    NightSpotStarsCalculatorViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<SpotStarsModel> spotStarsModel_;
    std::optional<AbstractCamera> camera_;
};

}  // namespace skyvela
