#pragma once
// The spot-stars declination popover: the angle field (0 allowed, at most 89.99°) with a note
// under it on what the declination means.
#include "photo/inputs/AngleInputViewController.h"
#include "platform/ui/Label.h"

namespace skyvela {

class MinDeclinationInputViewController : public AngleInputViewController {
public:
    static constexpr float kMaximumDeclination = 89.99f;
    static std::shared_ptr<MinDeclinationInputViewController> create(const std::string& title, float angle);

    platform::Label* infoLabel() const { return infoLabel_.get(); }
    void viewDidLoad() override;
    platform::Size contentSize() override;
    platform::PopoverArrowDirection arrowDirection() override;
    void calculatorInputValueUnloadView() override {
        AngleInputViewController::calculatorInputValueUnloadView();
        infoLabel_.reset();
    }

protected:
    MinDeclinationInputViewController(const std::string& title, float angle) : AngleInputViewController(title, angle) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> infoLabel_;
};

}  // namespace skyvela
