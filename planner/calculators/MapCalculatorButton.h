#pragma once
// One value button of a map tool's bar: a template icon above a short yellow value text. A button
// that looks disabled still sends its taps; the tool decides what a tap does.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace skyvela {

class MapCalculatorButton : public platform::Control {
public:
    static std::shared_ptr<MapCalculatorButton> create(platform::Rect frame = {});
    // A button with its identifier and icon, as the tools build them.
    static std::shared_ptr<MapCalculatorButton> create(long buttonId, const std::string& imageName);

    platform::ImageView* imageView() const { return imageView_.get(); }
    platform::Label* valueLabel() const { return valueLabel_.get(); }
    long buttonId() const { return buttonId_; }
    void setButtonId(long id) { buttonId_ = id; }
    bool buttonEnabled() const { return buttonEnabled_; }
    void setButtonEnabled(bool enabled);

    void setImageWithNamed(const std::string& name);
    void setValue(const std::string& text);
    const std::string& value() const;

    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;

protected:
    explicit MapCalculatorButton(platform::Rect frame) : Control(frame) {}
    void setUp() override;
    void setUpButton(const std::optional<std::string>& imageName);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> valueLabel_;
    long buttonId_ = 0;
    bool buttonEnabled_ = true;
};

}  // namespace skyvela
