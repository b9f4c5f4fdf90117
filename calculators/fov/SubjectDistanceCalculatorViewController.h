#pragma once
// The subject distance calculator: how far away to stand so that an object of a given width and
// height fits the frame of the current camera at a focal length (with teleconverters), in
// landscape or portrait. The bar hands the focal length and the distance to the depth-of-field
// and field-of-view calculators.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "calculators/frame/CalculatorVisualView.h"
#include "calculators/frame/CameraCalculatorViewController.h"
#include "photo/AbstractCamera.h"
#include "photo/Fov.h"
#include "platform/graphics/Image.h"
#include "ar/ARViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class SubjectDistanceCalculatorVisualView : public CalculatorVisualView {
public:
    static std::shared_ptr<SubjectDistanceCalculatorVisualView> create(platform::Rect frame = {}) {
        return platform::makeShared<SubjectDistanceCalculatorVisualView>(frame);
    }
    // The distance, or "--" when there is none (a camera without a sensor).
    void refreshValue(std::optional<float> distance, const CameraValuesFormatter& formatter);
    const std::string& minSubjectDistance() const { return minSubjectDistance_; }
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit SubjectDistanceCalculatorVisualView(platform::Rect frame);

private:
    std::shared_ptr<platform::Image> image_;
    std::string label_, minSubjectDistance_;
    double imageWidth_ = 0, imageHeight_ = 0;
};

class SubjectDistanceCalculatorView : public CameraCalculatorView {
public:
    enum Key : std::int64_t { KeyFocalLength = 0, KeyObjectWidth = 1, KeyObjectHeight = 2, KeyOrientation = 3 };
    enum TabTag : long { TabToDof = 0, TabToFov = 1, TabAR = 2, TabShare = 3 };
    static std::shared_ptr<SubjectDistanceCalculatorView> create(bool addCameraButton, bool addInverseFieldButton) {
        return platform::makeShared<SubjectDistanceCalculatorView>(addCameraButton, addInverseFieldButton);
    }
    SubjectDistanceCalculatorVisualView* visualView() const { return visualView_.get(); }
    bool isPortrait() const { return isPortrait_; }
    void setIsPortrait(bool p) { isPortrait_ = p; }
    std::string orientationValueText() const;

    void refreshInputValuesWithModel(const FovSubjectDistance& model);
    void refreshOutputValuesWithMinSubjectDistance(std::optional<float> distance);
    void updateInputTabsWithFovModel(const FovSubjectDistance& model);

    void addCalculatorButtons() override;
    std::vector<std::shared_ptr<CameraCalculatorScrollPage>> addScrollPages() override;
    std::shared_ptr<SVTabBar> addTabBar() override;
    std::string nameForKey(std::int64_t key) override;
    std::string imageNameForKey(std::int64_t key) override;

protected:
    SubjectDistanceCalculatorView(bool addCameraButton, bool addInverseFieldButton)
        : CameraCalculatorView(addCameraButton, addInverseFieldButton, false) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    bool isPortrait_ = false;
    std::shared_ptr<SubjectDistanceCalculatorVisualView> visualView_;
};

class SubjectDistanceCalculatorViewController : public CameraCalculatorViewController,
                                                public HeightARViewControllerDelegate,
                                                public SVViewControllerDelegate {
public:
    static constexpr const char* kClassName = "SubjectDistanceCalculatorViewController";
    static std::shared_ptr<SubjectDistanceCalculatorViewController> create() {
        return platform::makeShared<SubjectDistanceCalculatorViewController>();
    }

    const std::shared_ptr<FovSubjectDistance>& model() const { return model_; }
    // The last result; none while the camera has no sensor.
    std::optional<float> minSubjectDistance() const { return minSubjectDistance_; }
    SubjectDistanceCalculatorView* subjectView() const {
        return static_cast<SubjectDistanceCalculatorView*>(cameraCalculatorView());
    }

    void updateCameraValues();
    void reloadDataOnCameraChange();
    void refreshModelWithViewController(CalculatorInputValueViewController* popover);
    void applyChange(CalculatorInputValueViewController* popover);
    void showAR();

    std::shared_ptr<CameraCalculatorView> createCalculatorView() override;
    void saveUserDefaults() override;
    bool doCameraChange(platform::Control& sender) override;
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) override;
    void inputPadHasSelectButton(KTCalculatorInputPad& pad, KTCalculatorInputPadButton& button) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override { applyChange(&popover); }
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void heightARViewControllerDidClose(platform::ViewController& controller) override;
    void viewControllerDidCloseWithDone(platform::ViewController& controller, bool done) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    SubjectDistanceCalculatorViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<FovSubjectDistance> model_;
    std::optional<float> minSubjectDistance_;
    std::optional<AbstractCamera> camera_;
    std::int64_t inputPadButtonPushed_ = -1;
};

}  // namespace skyvela
