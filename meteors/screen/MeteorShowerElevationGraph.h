#pragma once
// The day around the current moment: sun-below-horizon spans and astronomical night shaded, the
// total expected rate as a filled curve, the selected radiant's and the moon's elevations with
// their icons at the moment, axis and hour labels. Dragging sideways moves the time (the width
// is one day), a fling keeps moving it with decaying speed, a double tap returns to now.
#include <memory>
#include <string>

#include "meteors/MeteorShowerManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/View.h"

namespace skyvela {

class MeteorShowerElevationGraphDelegate {
public:
    virtual ~MeteorShowerElevationGraphDelegate() = default;
    // Minutes to move the time by (positive: later).
    virtual void locationInfoQuboBlockTranslateTimeByOffset(double minutes) = 0;
    // -1: back to the current time.
    virtual void locationInfoQuboBlockViewDidChangeDateToMjdDate(double mjd) = 0;
};

class MeteorShowerElevationGraph : public platform::View {
public:
    static std::shared_ptr<MeteorShowerElevationGraph> create(platform::Rect frame = {}) {
        return platform::makeShared<MeteorShowerElevationGraph>(frame);
    }
    ~MeteorShowerElevationGraph() override;
    void updateData(const std::shared_ptr<MeteorShowerManager>& manager);
    void setDelegate(std::weak_ptr<MeteorShowerElevationGraphDelegate> d) { delegate_ = std::move(d); }

    // Points to minutes: -points × 1440 / width, handed to the delegate.
    void translateTimeByOffset(double points);
    // A fling of a horizontal velocity (points per second): 0.2 × velocity points over 0.6 s on
    // an exponentially decaying curve, handed over frame by frame; a new touch stops it.
    void startFling(double velocity);
    void stopFling();
    bool isFlinging() const { return flingTimer_ != nullptr; }

    double xForMjd(double mjd) const { return (mjd - leftBounds_) * bounds().width(); }
    double yForElevation(double elevation) const;
    double yForRate(double rate) const;

    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;
    void layoutSubviews() override { setNeedsDisplay(); }

protected:
    explicit MeteorShowerElevationGraph(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    void handlePan(platform::PanGestureRecognizer& pan);
    void drawElevations(platform::GraphicsContext& context, bool moon, const platform::Color& color);
    void drawHours(platform::GraphicsContext& context);
    void drawAxisValues(platform::GraphicsContext& context, const std::vector<std::string>& labels, bool leftSide);

    std::shared_ptr<MeteorShowerManager> manager_;
    double currentMjd_ = 0.0, leftBounds_ = 0.0, rightBounds_ = 0.0;
    double previousTranslation_ = 0.0;
    double lastAnimationOffset_ = 0.0;
    std::shared_ptr<platform::Timer> flingTimer_;
    double flingStart_ = 0.0, flingEnd_ = 0.0;
    std::shared_ptr<platform::Image> moonImage_, radiantImage_;
    bool timeIs24Hour_ = true;
    std::string amSymbol_ = "am", pmSymbol_ = "pm";
    std::weak_ptr<MeteorShowerElevationGraphDelegate> delegate_;
};

}  // namespace skyvela
