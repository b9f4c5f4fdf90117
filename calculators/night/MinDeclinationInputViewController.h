#pragma once
// The spot-stars declination popover: the angle field (0 allowed, at most 89.99°) with a note
// under it on what the declination means. Field and note scroll together above the keyboard, so
// the note stays readable while the keyboard is up (a phone turned sideways has little room).
#include "photo/inputs/AngleInputViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace skyvela {

class MinDeclinationInputViewController : public AngleInputViewController {
public:
    static constexpr float kMaximumDeclination = 89.99f;
    static std::shared_ptr<MinDeclinationInputViewController> create(const std::string& title, float angle);
    ~MinDeclinationInputViewController() override;

    platform::Label* infoLabel() const { return infoLabel_.get(); }
    platform::ScrollView* contentView() const { return content_.get(); }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    platform::Size contentSize() override;
    platform::PopoverArrowDirection arrowDirection() override;
    void calculatorInputValueUnloadView() override {
        AngleInputViewController::calculatorInputValueUnloadView();
        infoLabel_.reset();
        content_.reset();
    }

protected:
    MinDeclinationInputViewController(const std::string& title, float angle) : AngleInputViewController(title, angle) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    // Places the field and the note inside the safe area, and keeps the part of the content
    // that the keyboard covers reachable by scrolling, the note in view.
    void layoutContent();
    std::shared_ptr<platform::ScrollView> content_;
    std::shared_ptr<platform::Label> infoLabel_;
};

}  // namespace skyvela
