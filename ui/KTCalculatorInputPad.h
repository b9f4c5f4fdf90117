#pragma once
// The strip of equal buttons at the bottom of the calculator screens: one button per input value
// (focal length, aperture, distance ...) with an icon, a caption and the current value. The
// calculator keeps the buttons' tags, writes values into them and hears presses through the
// pad's delegate.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace skyvela {

class KTCalculatorInputPad;

class KTCalculatorInputPadButton : public platform::Button {
public:
    enum Position : std::int32_t { PositionFirst = 0, PositionLast = 1, PositionMiddle = 2 };

    static std::shared_ptr<KTCalculatorInputPadButton> create(platform::Rect frame, std::shared_ptr<platform::Image> image,
                                                              const std::string& title, const std::string& value,
                                                              bool autoTintButton);

    // The icon, caption and value (these hide the plain button's own parts, which stay unused).
    platform::ImageView* imageView() const { return icon_.get(); }
    platform::Label* titleLabel() const { return title_.get(); }
    platform::Label* valueLabel() const { return value_.get(); }

    float iconRotationAngle() const { return iconRotationAngle_; }
    void setIconRotationAngle(float degrees);
    platform::Size iconOffset() const { return iconOffset_; }
    void setIconOffset(platform::Size offset) { iconOffset_ = offset; }
    std::int32_t buttonPosition() const { return buttonPosition_; }
    void setButtonPosition(std::int32_t p) { buttonPosition_ = p; }
    bool autoTintButton() const { return autoTintButton_; }
    bool showCompactView() const { return showCompactView_; }
    void setShowCompactView(bool compact);
    bool buttonEnabled() const { return buttonEnabled_; }
    // Recolours the parts; the button stays touchable (the calculator decides what a press does).
    void setButtonEnabled(bool enabled);

    void setImage(std::shared_ptr<platform::Image> image);
    void setImage(std::shared_ptr<platform::Image> image, bool autoTintButton);
    void setTitleText(const std::string& text);
    void setValueText(const std::string& text);

    platform::Color imageColorForState() const;
    platform::Color textColorForState() const;

    void setHighlighted(bool h) override;
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    bool beginTracking(const platform::Touch& touch, const platform::Event& event) override;
    void endTracking(const platform::Touch* touch, const platform::Event* event) override;
    void cancelTracking(const platform::Event* event) override;

protected:
    KTCalculatorInputPadButton(platform::Rect frame, std::shared_ptr<platform::Image> image, std::string title,
                               std::string value, bool autoTint);
    void setUp() override;

private:
    void applyIcon();
    void applyStateColours();
    std::shared_ptr<platform::Image> image_;
    std::string initialTitle_, initialValue_;
    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> value_;
    float iconRotationAngle_ = 0;
    platform::Size iconOffset_;
    std::int32_t buttonPosition_ = PositionMiddle;
    bool autoTintButton_ = true;
    bool showCompactView_ = false;
    bool buttonEnabled_ = true;
};

class KTCalculatorInputPadDelegate {
public:
    virtual ~KTCalculatorInputPadDelegate() = default;
    virtual void inputPadHasSelectButton(KTCalculatorInputPad& pad, KTCalculatorInputPadButton& button) = 0;
};

// The row of input buttons: a band as wide as it is laid out, its buttons sharing the part of it
// within the safe area (clear of the notch and the rounded corners of a phone held sideways).
class KTCalculatorInputPad : public platform::View {
public:
    static std::shared_ptr<KTCalculatorInputPad> create(platform::Rect frame = {});

    KTCalculatorInputPadButton* addButton(std::shared_ptr<platform::Image> image, const std::string& title,
                                          const std::string& value, long tagValue, bool autoTintButton = true);
    // The first button added with that tag, or none.
    KTCalculatorInputPadButton* buttonWithTag(long tag) const;
    const std::vector<std::shared_ptr<KTCalculatorInputPadButton>>& buttons() const { return buttons_; }

    std::shared_ptr<KTCalculatorInputPadDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KTCalculatorInputPadDelegate> d) { delegate_ = std::move(d); }
    bool showCompactView() const { return showCompactView_; }
    void setShowCompactView(bool compact);

    void layoutSubviews() override;

protected:
    explicit KTCalculatorInputPad(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    void buttonPressed(KTCalculatorInputPadButton& button);
    std::vector<std::shared_ptr<KTCalculatorInputPadButton>> buttons_;
    std::weak_ptr<KTCalculatorInputPadDelegate> delegate_;
    bool showCompactView_ = false;
};

}  // namespace skyvela
