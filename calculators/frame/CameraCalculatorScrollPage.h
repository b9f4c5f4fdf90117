#pragma once
// One result page of a calculator screen. Its first subview is the page's content (a results
// table, a drawing or another view), which the calculator view sizes.
#include <memory>

#include "platform/ui/View.h"

namespace skyvela {

class CameraCalculatorScrollPage : public platform::View {
public:
    static std::shared_ptr<CameraCalculatorScrollPage> create(platform::Rect frame = {}) {
        return platform::makeShared<CameraCalculatorScrollPage>(frame);
    }
    // A card (rounded, in the menu background colour) on big screens and on tall phones held
    // upright; a plain panel otherwise.
    void configureBackground();
    // The page's content: its first subview, if any.
    std::shared_ptr<platform::View> content() const;

protected:
    explicit CameraCalculatorScrollPage(platform::Rect frame) : platform::View(frame) {}
};

}  // namespace skyvela
