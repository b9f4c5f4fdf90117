#pragma once
// The screen of every camera calculator: it builds the calculator's view, keeps the result pages
// and their dots in step, presents the value popover of a tapped pad button (a popover anchored
// to the button on big screens, a sheet on phones), shares a screenshot, and tells the
// calculator when to save its inputs. A calculator supplies its view, popovers and settings
// through the hooks below.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "calculators/frame/CalculationShare.h"
#include "calculators/frame/CameraCalculatorView.h"
#include "photo/AbstractCamera.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/ScrollView.h"
#include "ui/DetailViewController.h"
#include "ui/KTCalculatorInputPad.h"
#include "ui/KTPageControl.h"
#include "ui/SVTabBar.h"

namespace skyvela {

class CameraCalculatorViewController : public DetailViewController,
                                       public KTCalculatorInputPadDelegate,
                                       public KTPageControlDelegate,
                                       public KTTabBarDelegate,
                                       public CalculatorInputValueViewControllerDelegate,
                                       public platform::PopoverPresentationControllerDelegate {
public:
    // --- Hooks of the calculators --------------------------------------------------------------
    virtual std::shared_ptr<CameraCalculatorView> createCalculatorView();
    virtual std::int64_t defaultUserPage() { return 0; }
    virtual void saveCurrentPage() {}
    virtual void saveUserDefaults() {}
    // The camera button's action; the frame's answer is always yes.
    virtual bool doCameraChange(platform::Control& sender) { return true; }
    // The popover of a pad button; none ends the tap (after the calculator's own alert).
    virtual std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) { return nullptr; }
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override {}

    // --- The frame -----------------------------------------------------------------------------
    CameraCalculatorView* cameraCalculatorView() const { return cameraCalculatorView_.get(); }
    CameraValuesFormatter& formatter() { return formatter_; }
    bool addCameraButton() const { return addCameraButton_; }
    void setAddCameraButton(bool add) { addCameraButton_ = add; }
    bool addInverseFieldButton() const { return addInverseFieldButton_; }
    void setAddInverseFieldButton(bool add) { addInverseFieldButton_ = add; }
    double visualResultMaxWidth() const { return visualResultMaxWidth_; }
    bool pageControlUsed() const { return pageControlUsed_; }
    std::shared_ptr<KTCalculatorInputPadButton> popoverControllerButton() const { return popoverControllerButton_.lock(); }
    const std::shared_ptr<platform::ActivityViewController>& activityController() const { return share_.sheet(); }
    const std::shared_ptr<SVTabBarItem>& activityControllerTabBarItem() const { return share_.item(); }

    bool displayAllPagesAtOnce() const;
    void changePageNoAnimation(std::int64_t page);
    platform::Rect popoverRectForInputButton(const KTCalculatorInputPadButton& button);
    void removeCalculatorInputViewController();
    void showActionSheet();
    // Shows the alert of a value the camera fixes ("calculator_cant_change_focal_length" or
    // "calculator_cant_change_aperture").
    void showCantChangeAlert(const std::string& messageKey);
    // An alert with a title and a message of the calculators' table.
    void showCalculatorMessage(const std::string& titleKey, const std::string& messageKey);

    // Scroll view of the pages (not the results tables, whose delegates are the calculators').
    void scrollViewDidScroll(platform::ScrollView& sv);
    void scrollViewWillBeginDragging(platform::ScrollView& sv);
    void scrollViewDidEndDecelerating(platform::ScrollView& sv);

    // --- Delegates -------------------------------------------------------------------------------
    void inputPadHasSelectButton(KTCalculatorInputPad& pad, KTCalculatorInputPadButton& button) override;
    void pageControlPageDidChange(KTPageControl& control) override;
    bool popoverPresentationControllerShouldDismissPopover(platform::PopoverPresentationController& p) override;
    void popoverPresentationControllerDidDismissPopover(platform::PopoverPresentationController& p) override;

    // --- View controller -------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;
    void viewWillLayoutSubviews() override;
    void didReceiveMemoryWarning() override;

protected:
    // Presents a screen of the bar (a table, the timer) in a navigation controller of its own;
    // swiped away, it lets go of the bar's item.
    void presentModally(const std::shared_ptr<platform::ViewController>& screen);
    // Lets go of the bar's active item (a screen of the bar closed).
    void clearBarSelection();
    // The camera button becomes the button of the free variable: a tap runs `action` instead.
    void useCameraButtonForFreeVariable(std::function<void()> action);
    CameraCalculatorViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    // The current camera of the screen's stores (the shipped one when the stored one is gone).
    std::optional<AbstractCamera> fetchCurrentCamera() const;

private:
    class PagesScrollDelegate;
    class BarScreenDismissal;
    std::shared_ptr<CameraCalculatorView> cameraCalculatorView_;
    std::shared_ptr<PagesScrollDelegate> scrollDelegate_;
    std::shared_ptr<BarScreenDismissal> barScreenDismissal_;
    CameraValuesFormatter formatter_;
    bool addCameraButton_ = true;
    bool addInverseFieldButton_ = false;
    double visualResultMaxWidth_ = 320;
    bool pageControlUsed_ = false;
    std::weak_ptr<KTCalculatorInputPadButton> popoverControllerButton_;
    CalculationShare share_;
};

}  // namespace skyvela
