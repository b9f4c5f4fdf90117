#include "ui/KTPageControl.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

using platform::Rect;

std::shared_ptr<KTPageControl> KTPageControl::create(Rect frame, std::int32_t type) {
    return platform::makeShared<KTPageControl>(frame, type);
}

void KTPageControl::setUp() {
    platform::View::setUp();
    setBackgroundColor(platform::Color::clearColor());
}

void KTPageControl::setNumberOfPages(long n) {
    numberOfPages_ = std::max(0L, n);
    setCurrentPage(currentPage_);
}

void KTPageControl::setCurrentPage(long page) {
    page = std::max(0L, page);
    currentPage_ = std::min(page, numberOfPages_ - 1);
    setNeedsDisplay();
}

void KTPageControl::setContentAlignment(long alignment) {
    contentAlignment_ = alignment;
    setNeedsDisplay();
}

void KTPageControl::setPageControlType(std::int32_t type) {
    pageControlType_ = type;
    setNeedsDisplay();
}

std::vector<Rect> KTPageControl::dotRects() const {
    const Rect b = bounds();
    const long n = numberOfPages_;
    const double rowWidth = 8.0 * n + 7.0 * (std::max(n, 1L) - 1);
    double x;
    if (contentAlignment_ == kAlignmentLeft) {
        x = 0;
    } else if (contentAlignment_ == kAlignmentRight) {
        x = b.size.width - rowWidth;
    } else {
        x = b.midX() + 2 - rowWidth / 2;
    }
    std::vector<Rect> dots;
    for (long i = 0; i < n; ++i) {
        if (i == currentPage_) {
            dots.push_back({x - 2, b.midY() - 4, 8, 8});
        } else {
            dots.push_back({x, b.midY() - 2, 4, 4});
        }
        x += 15;
    }
    return dots;
}

void KTPageControl::draw(platform::GraphicsContext& ctx, const Rect&) {
    ctx.setFillColor(platform::Color::whiteColor());
    ctx.setStrokeColor(platform::Color::whiteColor());
    ctx.setLineWidth(1);
    ctx.setShouldAntialias(true);
    for (const Rect& dot : dotRects()) ctx.fillEllipse(dot);
}

void KTPageControl::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
    if (touches.empty()) return;
    const double x = touches.front()->locationInView(this).x;
    const long n = numberOfPages_;
    const double touchWidth = 8.0 + 4.0 * (n - 1) + 7.0 * (std::max(n, 1L) - 1);
    double centre;
    if (contentAlignment_ == kAlignmentLeft) {
        centre = touchWidth / 2;
    } else if (contentAlignment_ == kAlignmentRight) {
        centre = bounds().size.width - touchWidth / 2;
    } else {
        centre = bounds().midX();
    }
    const double d = x - centre;
    long page = currentPage_;
    if (d >= -touchWidth / 2 && d < 0 && currentPage_ > 0) {
        page = currentPage_ - 1;
    } else if (d > 0 && d <= touchWidth / 2 && currentPage_ < n - 1) {
        page = currentPage_ + 1;
    } else {
        return;
    }
    setCurrentPage(page);
    if (auto d = delegate()) d->pageControlPageDidChange(*this);
}

}  // namespace skyvela
