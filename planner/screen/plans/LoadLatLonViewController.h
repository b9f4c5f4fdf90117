/*
 * A screen with one coordinate input view that reports its result through a weakly held delegate.
 * Create it with create(), set the delegate, optionally preset a coordinate, and wait for the
 * callback; without a living delegate a valid entry is dropped silently.
 */
#pragma once
// Typing a latitude and a longitude for the planner: checked, clamped into the part of the
// world the planner's map shows (±84°, ±178°) and handed to the delegate (the load menu).
#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/ui/ViewController.h"
#include "ui/SVCoordinateInputView.h"

namespace skyvela {

// Holds the input view's selected format, 0 or 1, between visits.
inline constexpr const char* kUserDefaultsPlannerLatLonFormat = "planner_latlon_format";  // integer

class LoadLatLonViewController;

class LoadLatLonViewControllerDelegate {
public:
    virtual ~LoadLatLonViewControllerDelegate() = default;
    // Called from done() with a coordinate that is valid and already clamped.
    virtual void loadLatLonViewControllerDidSelectLocation(LoadLatLonViewController& screen,
                                                           platform::LocationCoordinate2D coordinate) = 0;
};

class LoadLatLonViewController : public platform::ViewController {
public:
    static constexpr const char* kClassName = "LoadLatLonViewController";
    static std::shared_ptr<LoadLatLonViewController> create() { return platform::makeShared<LoadLatLonViewController>(); }
    ~LoadLatLonViewController() override;

    std::shared_ptr<LoadLatLonViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoadLatLonViewControllerDelegate> d) { delegate_ = std::move(d); }
    // Null until the view is loaded and again after a memory warning has unloaded it; the screen
    // keeps ownership.
    SVCoordinateInputView* inputView() const { return input_.get(); }
    // Loads the view if necessary.
    void setCoordinate(platform::LocationCoordinate2D c);
    // The Done button's check.
    void done();
    static platform::LocationCoordinate2D clamped(platform::LocationCoordinate2D c);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

protected:
    LoadLatLonViewController() = default;
    // Lets makeShared reach the protected constructor, so outside code goes through create().
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void keyboardWillShow(const platform::Notification& n);
    void keyboardWillHide(const platform::Notification& n);

    // Weak, so the screen does not keep its delegate alive.
    std::weak_ptr<LoadLatLonViewControllerDelegate> delegate_;
    std::shared_ptr<SVCoordinateInputView> input_;
    // Last keyboard size received on a small screen; hiding the keyboard does not reset it.
    platform::Size keyboardSize_;
};

}  // namespace skyvela
