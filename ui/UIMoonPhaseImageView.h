#pragma once
// A picture of the moon with its phase shadow, turned the way the observer sees it, tinted by
// daylight, faded below the horizon and ringed on a supermoon. Users set the values and call
// redraw(). Views narrower than 100 points compose their image on their own serial queue (a new
// request cancels the queued ones); wider ones compose it while they draw. A tap reports 1 to the
// delegate after 0.2 s, a double tap only 2.
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/foundation/OperationQueue.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/View.h"

namespace skyvela {

class UIMoonPhaseImageView;

class UIMoonPhaseImageViewDelegate {
public:
    virtual ~UIMoonPhaseImageViewDelegate() = default;
    // tapCount: 1 for a single tap, 2 for a double tap.
    virtual void uiMoonPhaseImageViewDidTap(UIMoonPhaseImageView& view, std::int32_t tapCount) {}
};

class UIMoonPhaseImageView : public platform::View {
public:
    static std::shared_ptr<UIMoonPhaseImageView> create(platform::Rect frame = {});
    ~UIMoonPhaseImageView() override;

    static constexpr double kQueuedWidthLimit = 100;  // narrower views compose on their queue
    static constexpr double kTapDelay = 0.2;

    float phaseIllumination() const;
    void setPhaseIllumination(float v);
    float zenithAngle() const;
    void setZenithAngle(float v);
    float elevation() const;
    void setElevation(float v);
    float sunElevation() const;
    void setSunElevation(float v);
    std::int32_t phase() const;
    void setPhase(std::int32_t v);
    bool isSupermoon() const;
    void setIsSupermoon(bool v);
    std::shared_ptr<platform::Image> moonImage() const;
    void setMoonImage(std::shared_ptr<platform::Image> image);
    std::shared_ptr<UIMoonPhaseImageViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIMoonPhaseImageViewDelegate> d) { delegate_ = std::move(d); }
    // The composed image on display; replaced as a whole.
    std::shared_ptr<platform::Image> bufferImage() const;
    void setBufferImage(std::shared_ptr<platform::Image> image);

    // Alpha for a moon elevation: 1 at or above the horizon, 0.4 at -4 degrees and below.
    static double alphaForElevation(float elevation);

    // Rebuilds the displayed image from the current values.
    void redraw();
    // Composes bufferImage now, on the calling thread, from the current values.
    void updateMoonImage();

    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void handleTap();
    void handleDoubleTap();

protected:
    explicit UIMoonPhaseImageView(platform::Rect frame);
    void setUp() override;

private:
    struct Values {
        float phaseIllumination = 1;
        float zenithAngle = 0;
        float elevation = 0;
        float sunElevation = 0;
        std::int32_t phase = 2;  // full moon
        bool isSupermoon = false;
        std::shared_ptr<platform::Image> moonImage;
        double scale = 0;
    };
    Values values() const;

    mutable std::mutex mutex_;  // guards values_ and bufferImage_ (the queue's thread reads them)
    Values values_;
    std::shared_ptr<platform::Image> bufferImage_;
    std::weak_ptr<UIMoonPhaseImageViewDelegate> delegate_;
    std::shared_ptr<platform::ActivityIndicatorView> activityIndicatorView_;
    std::unique_ptr<platform::OperationQueue> operationQueue_;
};

// Composes a small view's image on the view's queue, then asks the main loop to redisplay it.
class UIMoonPhaseRedrawOperation : public platform::Operation {
public:
    static std::shared_ptr<UIMoonPhaseRedrawOperation> create(const std::shared_ptr<UIMoonPhaseImageView>& view);

protected:
    explicit UIMoonPhaseRedrawOperation(std::weak_ptr<UIMoonPhaseImageView> view)
        : moonPhaseImageView_(std::move(view)) {}
    void main() override;

private:
    std::weak_ptr<UIMoonPhaseImageView> moonPhaseImageView_;
};

}  // namespace skyvela
