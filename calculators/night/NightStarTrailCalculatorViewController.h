/*
 * Splits the screen into a view that builds and refreshes the buttons, tabs and drawing, and a
 * controller that decides how values change, with one shared night model between them. The
 * controller has the model before there is a view and passes it on in loadView. User input returns
 * through the controller's overrides, which update the model and then call the view's refresh
 * methods.
 */
#pragma once
// The star-trail calculator: the exposure time and the arc the stars trail around the pole during
// it, converted both ways, with the trails drawn around the pole of the chosen hemisphere; turning
// the drawing with a finger changes the angle. The timer tab counts the exposure down.
#include <cstdint>
#include <memory>
#include <string>

#include "calculators/frame/CameraCalculatorViewController.h"
#include "calculators/night/NightStarTrailsView.h"
#include "photo/NightModel.h"
#include "platform/ui/ViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

// This class only reads the model; changes come from the controller or from a drag on the drawing.
class NightStarTrailCalculatorView : public CameraCalculatorView {
public:
    // The values must run from 0 without gaps: addCalculatorButtons loops from the first to
    // KeyHemisphere, and updateInputTabs uses KeyHemisphere as an index. A key placed after it
    // would get no button.
    enum Key : std::int64_t { KeyExposureTime = 0, KeyAngle = 1, KeyHemisphere = 2 };
    // These numbers overlap with those of Key, so a tag has meaning only together with the bar or
    // pad it came from.
    enum TabTag : long { TabTimer = 0, TabShare = 1 };

    static std::shared_ptr<NightStarTrailCalculatorView> create(bool addCameraButton, bool addInverseFieldButton) {
        return platform::makeShared<NightStarTrailCalculatorView>(addCameraButton, addInverseFieldButton);
    }

    NightStarTrailsView* starTrailsView() const { return starTrailsView_.get(); }
    const std::shared_ptr<NightModel>& nightModel() const { return nightModel_; }
    // Stores the model and nothing more; buttons and drawing follow with the next refresh calls.
    void setNightModel(std::shared_ptr<NightModel> model) { nightModel_ = std::move(model); }
    std::string hemisphereValueText() const;

    void refreshInputValues();
    void refreshOutputValues();
    void updateInputTabs();

    void addCalculatorButtons() override;
    std::vector<std::shared_ptr<CameraCalculatorScrollPage>> addScrollPages() override;
    std::shared_ptr<SVTabBar> addTabBar() override;
    std::int64_t numberOfPagesForPageControl() override { return 0; }
    std::string nameForKey(std::int64_t key) override;
    std::string imageNameForKey(std::int64_t key) override;
    void layoutSubviews() override;

protected:
    NightStarTrailCalculatorView(bool addCameraButton, bool addInverseFieldButton)
        : CameraCalculatorView(addCameraButton, addInverseFieldButton, false) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    // Null until setNightModel is called; the methods here allow for that.
    std::shared_ptr<NightModel> nightModel_;
    // Null until addScrollPages has run, so its users check it first.
    std::shared_ptr<NightStarTrailsView> starTrailsView_;
};

class NightStarTrailCalculatorViewController : public CameraCalculatorViewController,
                                               public SVViewControllerDelegate,
                                               public NightStarTrailsViewDelegate {
public:
    static constexpr const char* kClassName = "NightStarTrailCalculatorViewController";
    // The time in seconds. The angle has no key of its own because it follows from the time.
    static constexpr const char* kExposureTimeKey = "nightStarTrail_exposureTime";
    static constexpr const char* kHemisphereKey = "nightStarTrail_hemisphere";
    static constexpr float kDefaultExposureTime = 60;
    // The typed angle stays under one whole turn; a drag reaches it.
    static constexpr float kMaximumTypedAngle = 359.99f;

    // Instances must be owned by a shared_ptr, since the controller registers itself as a delegate
    // with shared_from_this; the protected constructor keeps outside code from making one any
    // other way.
    static std::shared_ptr<NightStarTrailCalculatorViewController> create() {
        return platform::makeShared<NightStarTrailCalculatorViewController>();
    }

    const std::shared_ptr<NightModel>& nightModel() const { return nightModel_; }
    // The unchecked cast relies on createCalculatorView returning this view type.
    NightStarTrailCalculatorView* starTrailView() const {
        return static_cast<NightStarTrailCalculatorView*>(cameraCalculatorView());
    }

    // A null popover is allowed and leaves the model unchanged.
    void refreshModelWithViewController(CalculatorInputValueViewController* popover);
    void applyChange(CalculatorInputValueViewController* popover);
    // The countdown timer for the exposure time, presented over the screen.
    void showTimer();

    std::shared_ptr<CameraCalculatorView> createCalculatorView() override;
    void saveUserDefaults() override;
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) override;
    void inputPadHasSelectButton(KTCalculatorInputPad& pad, KTCalculatorInputPadButton& button) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override { applyChange(&popover); }
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    // Takes the dragged angle as given and recalculates the exposure time from it.
    void nightStarTrailsViewDidUpdateToAngle(NightStarTrailsView& view, float angle) override;
    void viewControllerDidCloseWithDone(platform::ViewController& controller, bool done) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    NightStarTrailCalculatorViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    // Assigned in the constructor and not replaced afterwards, so the view and the drawing stay on
    // the same object.
    std::shared_ptr<NightModel> nightModel_;
};

}  // namespace skyvela
