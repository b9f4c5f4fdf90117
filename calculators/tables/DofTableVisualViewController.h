#pragma once
// The result popup of the tables and of the map's depth-of-field tool: one computed model as the
// depth-of-field drawing and the hyperfocal drawing, side by side or stacked, under a title with
// the focal length and aperture. It computes nothing.
#include <memory>

#include "calculators/dof/DofClassicVisualView.h"
#include "calculators/frame/CameraCalculatorScrollPage.h"
#include "photo/Dof.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class TableTitleView;

class DofTableVisualViewController : public platform::ViewController {
public:
    static constexpr const char* kClassName = "DofTableVisualViewController";
    static std::shared_ptr<DofTableVisualViewController> create(std::shared_ptr<Dof> model) {
        return platform::makeShared<DofTableVisualViewController>(std::move(model));
    }

    const std::shared_ptr<Dof>& dofModel() const { return dofModel_; }
    std::shared_ptr<CalculatorInputValueViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CalculatorInputValueViewControllerDelegate> d) { delegate_ = std::move(d); }
    DofClassicVisualView* visualDof() const { return visualDof_.get(); }
    DofClassicVisualView* visualHyperfocal() const { return visualHyperfocal_.get(); }
    CameraCalculatorScrollPage* dofPage() const { return dofPage_.get(); }
    CameraCalculatorScrollPage* hyperfocalPage() const { return hyperfocalPage_.get(); }
    TableTitleView* titleView() const { return titleView_.get(); }

    platform::Size contentSize() const;
    // Tells the delegate (with no popover) and closes.
    void doDone();
    void layoutViews();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void didReceiveMemoryWarning() override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

protected:
    explicit DofTableVisualViewController(std::shared_ptr<Dof> model) : dofModel_(std::move(model)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<Dof> dofModel_;
    std::shared_ptr<CameraCalculatorScrollPage> dofPage_, hyperfocalPage_;
    std::shared_ptr<DofClassicVisualView> visualDof_, visualHyperfocal_;
    std::shared_ptr<TableTitleView> titleView_;
    std::weak_ptr<CalculatorInputValueViewControllerDelegate> delegate_;
};

}  // namespace skyvela
