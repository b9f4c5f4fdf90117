#pragma once
// A pin drawn as a small view over the map (never a map annotation), moved to its coordinate's
// screen point after every camera change, with a callout bubble above it and its own lift and
// drop animations for dragging. Red is the observer, gray the black pin, yellow or blue a search
// target. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace skyvela {

class MapView;
class MapPinView;

class MapPinViewListener {
public:
    virtual ~MapPinViewListener() = default;
    virtual void didStartDraggingPin(MapPinView& pin) = 0;
    virtual void didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) = 0;
    virtual void didTapOnPin(MapPinView& pin) = 0;
};

// The bubble over a pin: a title and a subtitle on a rounded white body with an arrow below.
class MapPinCalloutView : public platform::View {
public:
    static constexpr double kMaxWidth = 268, kBodyHeight = 50, kArrowWidth = 24, kArrowHeight = 14, kSideInset = 12,
                            kTopInset = 4;
    static std::shared_ptr<MapPinCalloutView> create(platform::Rect frame = {}) {
        return platform::makeShared<MapPinCalloutView>(frame);
    }
    platform::Label& titleTextView() const { return *title_; }
    platform::Label& subtitleTextView() const { return *subtitle_; }
    double arrowOffset() const { return arrowOffset_; }
    void setArrowOffset(double a) {
        arrowOffset_ = a;
        setNeedsDisplay();
    }
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit MapPinCalloutView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> title_, subtitle_;
    double arrowOffset_ = 0;
};

class MapPinView : public platform::View {
public:
    enum class PinColor : int { red = 0, gray = 1, yellow = 2, blue = 3 };
    static constexpr double kPinWidth = 40, kPinHeight = 50, kLiftHeight = 45;

    static std::shared_ptr<MapPinView> initWithLocation(platform::LocationCoordinate2D location,
                                                        const std::shared_ptr<MapView>& map, PinColor color,
                                                        bool draggable);
    // The colour word of image names; "Dark..." only for the resting image with the dark version.
    static std::string colorWord(PinColor color, bool dark);

    platform::LocationCoordinate2D getLocation() const { return location_; }
    void setLocation(platform::LocationCoordinate2D c);
    void refreshScreenPosition();
    void setDelegate(std::weak_ptr<MapPinViewListener> d) { delegate_ = std::move(d); }
    PinColor pinColor() const { return pinColor_; }

    void select();
    void deselect();
    void showCallout();
    void hideCallout();
    static double getCalloutHeight() { return MapPinCalloutView::kBodyHeight + MapPinCalloutView::kArrowHeight; }
    void setTitle(const std::string& t) { callout_->titleTextView().setText(t); }
    void setSubtitle(const std::string& t) { callout_->subtitleTextView().setText(t); }
    MapPinCalloutView& calloutView() const { return *callout_; }
    platform::ImageView& imageView() const { return *imageView_; }

    void animatePinLift();
    void animatePinDrop();
    void cancelDragging();
    bool isDraggingPin() const { return isDragging_; }
    bool isSelected() const { return isSelected_; }
    bool isAnimating() const { return isAnimating_; }
    bool inDroneMode() const { return inDroneMode_; }
    void setInDroneMode(bool on);
    void showDarkVersion(bool on);
    // Hides the pin for its owner; a pin whose point is off the map is hidden besides.
    void setHidden(bool hidden);
    bool isOffMap() const { return offMap_; }

    // Names of the images in use: resting, lifted, landing frames.
    const std::string& normalPinName() const { return names_[0]; }
    const std::string& floatingPinName() const { return names_[1]; }
    const std::string& downName(int i) const { return names_[1 + i]; }

    // Recognizer actions; the drag takes the gesture's state and point in the superview. A
    // finger lifts the pin above itself so that it does not hide it, and the pin lands where it
    // is shown; a pointer (a mouse) hides nothing, so the pin stays under it as it was taken.
    void tapped();
    void longPressed(platform::GestureState state, platform::Point p, bool byPointer = false);
    // Places the pin at a point of its superview (the image's bottom 4 points below it).
    void placeAtScreenPoint(platform::Point p);
    void layoutCallout();

protected:
    explicit MapPinView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void loadImages();
    void setOffMap(bool off);
    void showImage(const std::string& name);
    std::vector<std::shared_ptr<platform::Image>> landingFrames() const;

    std::weak_ptr<MapView> mapView_;
    platform::LocationCoordinate2D location_{-180, -180};
    std::weak_ptr<MapPinViewListener> delegate_;
    std::shared_ptr<platform::ImageView> imageView_;
    PinColor pinColor_ = PinColor::red;
    std::string names_[5];
    bool isDraggable_ = false;
    double deltaX_ = 0, deltaY_ = 0;
    bool isDragging_ = false, isSelected_ = false, isAnimating_ = false;
    bool liftedAboveFinger_ = true;
    std::optional<platform::Point> previousPoint_;
    double draggedDistance_ = 0;
    bool inDroneMode_ = false, showDarkColor_ = false;
    std::shared_ptr<MapPinCalloutView> callout_;
    unsigned animationGeneration_ = 0;
    bool hiddenByOwner_ = false, offMap_ = false;
};

}  // namespace skyvela
