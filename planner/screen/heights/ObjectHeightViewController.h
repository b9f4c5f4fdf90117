#pragma once
// The height of the object whose shadow the planner draws: one value field in metres or feet.
// Opened from the planner (presented; a touch outside the field saves and closes) or pushed by
// the map-layers screen ("shown in the settings view": with a tip, a touch outside only tidies
// the value). It reports the new height in the unit shown and stores nothing itself.
#include <memory>

#include "platform/foundation/NumberFormatter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "ui/DashedLineView.h"
#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

class ObjectHeightViewControllerDelegate {
public:
    virtual ~ObjectHeightViewControllerDelegate() = default;
    // The new height in the unit shown to the user (feet in imperial units).
    virtual void didChangeObjectHeight(float height) = 0;
};

class ObjectHeightViewController : public platform::ViewController {
public:
    static constexpr const char* kClassName = "ObjectHeightViewController";
    static constexpr float kFeetPerMetre = 3.28084f;

    static std::shared_ptr<ObjectHeightViewController> initWithObjectHeight(float metres, bool shownInSettingsView);
    // As made from an archive: height 0, not in the settings view.
    static std::shared_ptr<ObjectHeightViewController> create();

    std::shared_ptr<ObjectHeightViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ObjectHeightViewControllerDelegate> d) { delegate_ = std::move(d); }
    float objectHeight() const { return objectHeight_; }
    bool shownInSettingsView() const { return shownInSettingsView_; }
    bool isImperial() const { return imperial_; }

    platform::Label* titleLabel() const { return titleLabel_.get(); }
    KTTextFieldWithUnits* objectHeightTextField() const { return objectHeightTextField_.get(); }
    DashedLineView* dashedLineView() const { return dashedLineView_.get(); }
    platform::ImageView* panelTipImageView() const { return panelTipImageView_.get(); }
    platform::Label* panelTipLabel() const { return panelTipLabel_.get(); }

    // Reads the field: a number above 0 (in the unit shown) becomes the height.
    void readEntry();
    // Shows the height in the unit shown, at most one decimal.
    void showHeight();
    void doDone();
    // A touch on the screen outside the field.
    void touchOutside();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

protected:
    ObjectHeightViewController(float metres, bool shownInSettingsView);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    float factor() const { return imperial_ ? kFeetPerMetre : 1.0f; }
    std::weak_ptr<ObjectHeightViewControllerDelegate> delegate_;
    float objectHeight_;
    bool shownInSettingsView_;
    bool imperial_ = false;
    platform::NumberFormatter displayFormatter_, parseFormatter_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<KTTextFieldWithUnits> objectHeightTextField_;
    std::shared_ptr<DashedLineView> dashedLineView_;
    std::shared_ptr<platform::ImageView> panelTipImageView_;
    std::shared_ptr<platform::Label> panelTipLabel_;
};

}  // namespace skyvela
