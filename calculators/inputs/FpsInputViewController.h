#pragma once
// The frames-per-second popover.
#include "calculators/inputs/SingleFieldInputViewController.h"

namespace skyvela {

class FpsInputViewController : public SingleFieldInputViewController {
public:
    static std::shared_ptr<FpsInputViewController> create(const std::string& title, float fps) {
        return platform::makeShared<FpsInputViewController>(title, fps);
    }
    float fps() const { return fps_; }
    double framesPerSecond() const { return fieldNumber(); }
    void updateValue() override {
        SingleFieldInputViewController::updateValue();
        if (valueField()) fps_ = static_cast<float>(framesPerSecond());
    }

protected:
    FpsInputViewController(const std::string& title, float fps) : SingleFieldInputViewController(title), fps_(fps) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    std::string unitsText() const override { return "fps"; }
    std::string valueText() const override;

private:
    float fps_;
};

}  // namespace skyvela
