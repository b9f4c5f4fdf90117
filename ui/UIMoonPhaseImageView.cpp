#include "ui/UIMoonPhaseImageView.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <typeinfo>

#include "core/astro/MoonPhase.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Screen.h"
#include "ui/MoonShadow.h"

namespace skyvela {

using platform::Rect;

namespace {

void logFailure(const char* where, const std::exception& e) {
    std::fprintf(stderr, "%s\n%s%s\n", where, typeid(e).name(), e.what());
}

}  // namespace

std::shared_ptr<UIMoonPhaseImageView> UIMoonPhaseImageView::create(Rect frame) {
    return platform::makeShared<UIMoonPhaseImageView>(frame);
}

UIMoonPhaseImageView::UIMoonPhaseImageView(Rect frame) : platform::View(frame) {}

UIMoonPhaseImageView::~UIMoonPhaseImageView() {
    platform::main_clock::cancel(this);
    if (operationQueue_) operationQueue_->cancelAllOperations();
    operationQueue_.reset();  // waits for a running operation, which finds no view
}

void UIMoonPhaseImageView::setUp() {
    platform::View::setUp();
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(true);
    operationQueue_ = std::make_unique<platform::OperationQueue>("UIMoonPhaseImageView");
    operationQueue_->setMaxConcurrentOperationCount(1);
    const double width = frame().size.width;
    auto picture = platform::Image::named(width > 0 && width < 50 ? "moon" : "moonInfo");
    // The picture is read by the queue's thread: each view keeps a bitmap of its own.
    const double scale = platform::Screen::main().scale();
    std::lock_guard lock(mutex_);
    values_.moonImage = picture ? picture->rasterized(scale) : nullptr;
    values_.scale = scale;
}

UIMoonPhaseImageView::Values UIMoonPhaseImageView::values() const {
    std::lock_guard lock(mutex_);
    return values_;
}

#define MOON_VALUE(Type, getter, setter, field)            \
    Type UIMoonPhaseImageView::getter() const {            \
        std::lock_guard lock(mutex_);                      \
        return values_.field;                              \
    }                                                      \
    void UIMoonPhaseImageView::setter(Type v) {            \
        std::lock_guard lock(mutex_);                      \
        values_.field = v;                                 \
    }
MOON_VALUE(float, phaseIllumination, setPhaseIllumination, phaseIllumination)
MOON_VALUE(float, zenithAngle, setZenithAngle, zenithAngle)
MOON_VALUE(float, elevation, setElevation, elevation)
MOON_VALUE(float, sunElevation, setSunElevation, sunElevation)
MOON_VALUE(std::int32_t, phase, setPhase, phase)
MOON_VALUE(bool, isSupermoon, setIsSupermoon, isSupermoon)
#undef MOON_VALUE

std::shared_ptr<platform::Image> UIMoonPhaseImageView::moonImage() const {
    std::lock_guard lock(mutex_);
    return values_.moonImage;
}

void UIMoonPhaseImageView::setMoonImage(std::shared_ptr<platform::Image> image) {
    std::lock_guard lock(mutex_);
    values_.moonImage = std::move(image);
}

std::shared_ptr<platform::Image> UIMoonPhaseImageView::bufferImage() const {
    std::lock_guard lock(mutex_);
    return bufferImage_;
}

void UIMoonPhaseImageView::setBufferImage(std::shared_ptr<platform::Image> image) {
    std::lock_guard lock(mutex_);
    bufferImage_ = std::move(image);
}

double UIMoonPhaseImageView::alphaForElevation(float elevation) {
    if (elevation >= 0) return 1.0;
    if (elevation <= -4) return 0.4;
    const double k = -0.25 * elevation;
    return 0.4 * k + (1.0 - k);
}

void UIMoonPhaseImageView::updateMoonImage() {
    try {
        const Values v = values();
        auto image = MoonShadow::drawShadowOnMoonImage(v.moonImage, v.zenithAngle,
                                                       static_cast<ephemeris::MoonPhaseType>(v.phase),
                                                       v.sunElevation, v.phaseIllumination, v.isSupermoon, v.scale);
        setBufferImage(std::move(image));
    } catch (const std::exception& e) {
        logFailure("updateMoonImageWithBounds exception", e);  // the previous image stays
    }
}

void UIMoonPhaseImageView::redraw() {
    if (frame().size.width < kQueuedWidthLimit) {
        auto operation = UIMoonPhaseRedrawOperation::create(sharedAs<UIMoonPhaseImageView>());
        operationQueue_->cancelAllOperations();
        operationQueue_->addOperation(operation);
    } else {
        setNeedsDisplay();
    }
}

void UIMoonPhaseImageView::draw(platform::GraphicsContext& context, const Rect& rect) {
    if (activityIndicatorView_) {
        activityIndicatorView_->stopAnimating();
        activityIndicatorView_->removeFromSuperview();
        activityIndicatorView_.reset();
    }
    const double alpha = alphaForElevation(elevation());
    if (frame().size.width >= kQueuedWidthLimit) updateMoonImage();
    auto image = bufferImage();
    if (!image) return;
    const Rect b = bounds();
    context.setAlpha(alpha);
    // Drawn with its first row at the bottom: the face upright again.
    context.translate(0, b.origin.y * 2 + b.size.height);
    context.scale(1, -1);
    context.drawImage(*image, b);
}

void UIMoonPhaseImageView::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
    if (touches.empty()) return;
    if (!activityIndicatorView_) {
        activityIndicatorView_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Medium);
        activityIndicatorView_->setColor(platform::Color::whiteColor());
        activityIndicatorView_->setCenter({frame().size.width / 2, frame().size.height / 2});
        addSubview(activityIndicatorView_);
        activityIndicatorView_->startAnimating();
    }
    if (touches.front()->tapCount() == 2) {
        platform::main_clock::cancel(this);
        handleDoubleTap();
    } else {
        std::weak_ptr<UIMoonPhaseImageView> weak = sharedAs<UIMoonPhaseImageView>();
        platform::main_clock::after(this, kTapDelay, [weak] {
            if (auto v = weak.lock()) v->handleTap();
        });
    }
    // Ended touches go no further.
}

void UIMoonPhaseImageView::handleTap() {
    if (auto d = delegate()) d->uiMoonPhaseImageViewDidTap(*this, 1);
}

void UIMoonPhaseImageView::handleDoubleTap() {
    if (auto d = delegate()) d->uiMoonPhaseImageViewDidTap(*this, 2);
}

// --- Redraw operation ------------------------------------------------------------------------------

std::shared_ptr<UIMoonPhaseRedrawOperation> UIMoonPhaseRedrawOperation::create(
    const std::shared_ptr<UIMoonPhaseImageView>& view) {
    return std::shared_ptr<UIMoonPhaseRedrawOperation>(new UIMoonPhaseRedrawOperation(view));
}

void UIMoonPhaseRedrawOperation::main() {
    auto view = moonPhaseImageView_.lock();
    if (!view) return;
    try {
        view->updateMoonImage();
    } catch (const std::exception& e) {
        logFailure("UIMoonPhaseRedrawOperation exception", e);
    }
    // The display request, and the last reference this thread holds, go to the main loop.
    platform::RunLoop::main().post([view = std::move(view)] { view->setNeedsDisplay(); });
}

}  // namespace skyvela
