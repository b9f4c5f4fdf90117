#pragma once
// The round tool buttons floating over the map screens. MapButton is a toggle: a completed tap
// flips its active state before its actions run; it has a default, an active (red) and a greyed
// look, an optional spinner in place of its icon and a short pulse of the icon on every change.
// MapMoreButton is the white disc with a plus that turns into a cross while the bar is open;
// MapLayersButton is the white disc with the coloured layers icon. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

namespace skyvela {

class MapButton;

class MapButtonDelegate {
public:
    virtual ~MapButtonDelegate() = default;
    virtual void mapButtonDidDeactivate(MapButton&) {}
};

class MapButton : public platform::Control {
public:
    static std::shared_ptr<MapButton> initWithImage(const std::string& imageName);

    const std::string& imageName() const { return imageName_; }
    void changeImageWith(const std::string& imageName);
    bool isActive() const { return isActive_; }
    bool isSecondary() const { return isSecondary_; }
    void setIsSecondary(bool v);
    bool isDisabled() const { return isDisabled_; }
    void setIsDisabled(bool v);
    // Told after every change of isDisabled (new value differs from the old one).
    void setDisabledChangeHandler(std::function<void(MapButton&)> handler) { onDisabledChange_ = std::move(handler); }
    bool dismissesBarOnTap() const { return dismissesBarOnTap_; }
    void setDismissesBarOnTap(bool v) { dismissesBarOnTap_ = v; }
    void setDelegate(std::weak_ptr<MapButtonDelegate> d) { delegate_ = std::move(d); }
    const platform::Color& defaultColor() const { return defaultColor_; }
    platform::ImageView& imageView() const { return *imageView_; }

    void updateColor();
    virtual void setDefaultState();
    virtual void setActiveState();
    void activate();
    void deactivate();
    void toggleState();
    void showSpinner(bool show);
    void removeSpinnerIfNecessary();
    bool isShowingSpinner() const { return spinner_ && spinner_->isAnimating(); }
    void animateButton();

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    void setFrame(const platform::Rect& frame) override;
    void layoutSubviews() override;

protected:
    explicit MapButton(platform::Rect frame) : platform::Control(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void showImage(bool asTemplate);
    void placeSpinner();

    std::string imageName_;
    bool isActive_ = false;
    std::shared_ptr<platform::ImageView> imageView_;
    platform::Rect imageViewFrame_{};
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    platform::Color defaultColor_;
    bool isSecondary_ = false, isDisabled_ = false, dismissesBarOnTap_ = true;
    std::weak_ptr<MapButtonDelegate> delegate_;
    std::function<void(MapButton&)> onDisabledChange_;
};

// The white disc with the layers icon in its own colours; it always looks the same.
class MapLayersButton : public MapButton {
public:
    static std::shared_ptr<MapLayersButton> create(const std::string& imageName = "mapButtonLayers");
    void setDefaultState() override {}
    void setActiveState() override {}

protected:
    explicit MapLayersButton(platform::Rect frame) : MapButton(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

// The plus sign of the more button: two bars of 2 × crossWidth on a white disc.
class SVCrossView : public platform::View {
public:
    static std::shared_ptr<SVCrossView> create() { return platform::makeShared<SVCrossView>(platform::Rect{}); }
    double crossWidth() const { return crossWidth_; }
    void setFrame(const platform::Rect& frame) override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit SVCrossView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    double crossWidth_ = 0;
};

class MapMoreButton : public platform::Control {
public:
    static std::shared_ptr<MapMoreButton> create();
    // The cross takes the button's bounds the first time only.
    void setFrame(const platform::Rect& frame) override;
    void rotateCross(bool open);
    SVCrossView& cross() const { return *cross_; }

protected:
    explicit MapMoreButton(platform::Rect frame) : platform::Control(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<SVCrossView> cross_;
};

}  // namespace skyvela
