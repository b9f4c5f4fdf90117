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
    // 1 to 1,000 frames per second; anything else stays out.
    static constexpr double kFewestFps = 1, kMostFps = 1000;
    void updateValue() override {
        SingleFieldInputViewController::updateValue();
        if (valueField() && framesPerSecond() >= kFewestFps && framesPerSecond() <= kMostFps)
            fps_ = static_cast<float>(framesPerSecond());
    }
    std::optional<std::string> outOfRangeMessage() override;

protected:
    FpsInputViewController(const std::string& title, float fps) : SingleFieldInputViewController(title), fps_(fps) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    std::string unitsText() const override { return "fps"; }
    std::string valueText() const override;

private:
    float fps_;
};

}  // namespace skyvela
