#pragma once
// The small round button at the right end of a map tool's bar that opens the tool's results.
#include <memory>

#include "platform/ui/Button.h"

namespace skyvela {

class MapCalculatorResultsButton : public platform::Button {
public:
    static std::shared_ptr<MapCalculatorResultsButton> create(platform::Rect frame = {0, 0, 24, 24});

    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;

protected:
    explicit MapCalculatorResultsButton(platform::Rect frame) : Button(platform::ButtonType::Custom, frame) {}
    void setUp() override;
    void setUpResultsButton();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::ImageView> icon_;
};

}  // namespace skyvela
