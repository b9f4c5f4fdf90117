#pragma once
// Rows of large buttons on the map-layers screen: a MapLayerBar scrolls a list of
// MapLayerButtons (an icon over a short text, with a selected look) and reports taps to its
// delegate; which button looks selected is set by the owner. MapLayerModeBar holds the camera and
// drone buttons (identifiers are PlannerMode values), MapLayerToolsBar the four map tools
// (identifiers are MapCalculatorType values; the drone footprint belongs to drone mode). Main
// thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace skyvela {

class MapLayerBar;
class MapLayerButton;

class MapLayerBarDelegate {
public:
    virtual ~MapLayerBarDelegate() = default;
    virtual void mapLayerBarDidTapOnButton(MapLayerBar& bar, MapLayerButton& button) = 0;
};

class MapLayerButton : public platform::Control {
public:
    static constexpr double kCornerRadius = 5;
    // The grey of a button that is off, readable on the panel.
    static platform::Color offColor();
    // With an image name: that image drawn as a tinted template; empty: no image.
    static std::shared_ptr<MapLayerButton> create(const std::string& imageName = {});

    long buttonId() const { return buttonId_; }
    void setButtonId(long id) { buttonId_ = id; }
    void setValue(const std::string& text) { valueLabel_->setText(text); }
    bool buttonEnabled() const { return buttonEnabled_; }
    // The selected look: white text and icon with a yellow border; else gray without border.
    void setButtonEnabled(bool enabled);
    platform::ImageView& imageView() const { return *imageView_; }
    platform::Label& valueLabel() const { return *valueLabel_; }
    void layoutSubviews() override;

protected:
    explicit MapLayerButton(platform::Rect frame) : platform::Control(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUpWithImage(const std::string& imageName);

private:
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> valueLabel_;
    long buttonId_ = 0;
    bool buttonEnabled_ = true;
};

class MapLayerBar : public platform::Control {
public:
    static constexpr double kMargin = 15, kButtonHeight = 80, kFixedButtonWidth = 80;

    const std::vector<std::shared_ptr<MapLayerButton>>& buttons() const { return buttons_; }
    void setButtons(std::vector<std::shared_ptr<MapLayerButton>> b) { buttons_ = std::move(b); }
    void setDelegate(std::weak_ptr<MapLayerBarDelegate> d) { delegate_ = std::move(d); }
    bool buttonsWithFixedWidth() const { return buttonsWithFixedWidth_; }
    bool addVerticalMargin() const { return addVerticalMargin_; }
    platform::ScrollView& scrollView() const { return *scrollView_; }

    void didTapOnButton(MapLayerButton& button);
    // Every button is selected exactly when its identifier equals the given one.
    void selectButtonWithId(long id);
    platform::Size intrinsicContentSize() const override { return {-1, kButtonHeight + 2 * kMargin}; }
    void layoutSubviews() override;

protected:
    explicit MapLayerBar(platform::Rect frame) : platform::Control(frame) {}
    void setUp() override;
    // Fills the button list (and may change the layout flags); runs once during creation.
    virtual void createButtons() {}
    std::shared_ptr<MapLayerButton> makeButton(long id, const std::string& image, const std::string& textKey);

    bool buttonsWithFixedWidth_ = false;
    bool addVerticalMargin_ = true;
    std::vector<std::shared_ptr<MapLayerButton>> buttons_;

private:
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::weak_ptr<MapLayerBarDelegate> delegate_;
};

class MapLayerModeBar : public MapLayerBar {
public:
    enum ModeButton : long { camera = 0, drone = 1 };
    static std::shared_ptr<MapLayerModeBar> create(platform::Rect frame = {}) {
        return platform::makeShared<MapLayerModeBar>(frame);
    }
    std::shared_ptr<MapLayerButton> cameraButton() const;
    std::shared_ptr<MapLayerButton> droneButton() const;

protected:
    explicit MapLayerModeBar(platform::Rect frame) : MapLayerBar(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void createButtons() override;
};

class MapLayerToolsBar : public MapLayerBar {
public:
    static std::shared_ptr<MapLayerToolsBar> create(platform::Rect frame = {}) {
        return platform::makeShared<MapLayerToolsBar>(frame);
    }

protected:
    explicit MapLayerToolsBar(platform::Rect frame) : MapLayerBar(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void createButtons() override;
};

}  // namespace skyvela
