#include "ui/UIInfiniteScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geo/ColorConstants.h"
#include "platform/ui/MainClock.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

std::shared_ptr<UIInfiniteScrollView> UIInfiniteScrollView::create(Rect frame,
                                                                   std::vector<std::shared_ptr<platform::View>> pages) {
    return platform::makeShared<UIInfiniteScrollView>(frame, std::move(pages));
}

platform::EdgeInsets UIInfiniteScrollView::sideInsetsForPageContent(const platform::View& view) {
    platform::EdgeInsets in = view.safeAreaInsets();
    for (const platform::View* v = view.superview(); v; v = v->superview()) {
        if (const auto* scroll = dynamic_cast<const UIInfiniteScrollView*>(v)) {
            const platform::EdgeInsets outer = scroll->safeAreaInsets();
            in.left = std::max(in.left, outer.left);
            in.right = std::max(in.right, outer.right);
            break;
        }
    }
    return {0, in.left, 0, in.right};
}

void UIInfiniteScrollView::setUp() {
    platform::ScrollView::setUp();
    isAnimating_ = false;
    avoidLayout_ = false;
    setBounces(true);
    setAlwaysBounceHorizontal(true);
    setAlwaysBounceVertical(false);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollsToTop(false);
    setContentInsetAdjustmentBehavior(platform::ContentInsetAdjustmentBehavior::Never);
    const platform::Size size = frame().size;
    setContentSize({3 * size.width, size.height});
    setPagingEnabled(true);
    setContentOffset({size.width, 0});
    setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(sharedAs<UIInfiniteScrollView>()));
    installPages(std::move(initialPages_));
}

void UIInfiniteScrollView::installPages(std::vector<std::shared_ptr<platform::View>> pages) {
    for (auto& page : pages_) page->removeFromSuperview();
    pages_ = std::move(pages);
    for (auto& separator : verticalSeparators_) separator->removeFromSuperview();
    verticalSeparators_.clear();
    for (auto& page : pages_) addSubview(page);
    for (std::size_t i = 0; i < pages_.size() + 1; ++i) {
        auto separator = platform::View::create();
        separator->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
        separator->setUserInteractionEnabled(false);
        verticalSeparators_.push_back(separator);
        addSubview(separator);
    }
    setNeedsLayout();
}

void UIInfiniteScrollView::layoutSubviews() {
    platform::ScrollView::layoutSubviews();
    if (avoidLayout_ || isAnimating_) return;
    const Rect b = bounds();
    const double f = frame().size.width, h = frame().size.height;
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->setFrame({i * f, b.origin.y, b.size.width + 1, h});
    for (std::size_t i = 0; i < verticalSeparators_.size(); ++i) verticalSeparators_[i]->setFrame({i * f - 1, 0, 1, h});
    setContentSize({3 * f, h});
    const platform::Point offset = contentOffset();
    if (std::fabs(offset.x - (b.size.width + 1)) > 2) {
        startOffset_ = 0;
        setContentOffset({f, offset.y});
    }
}

void UIInfiniteScrollView::pageChanged() {
    if (pages_.size() < 2) return;
    if (auto d = infiniteDelegate()) d->infiniteScrollDidChangePage(*this, *pages_[1]);
}

void UIInfiniteScrollView::shiftLeft() {
    if (pages_.size() < 2) return;
    auto moved = pages_.front();
    auto last = pages_.back();
    Rect r = moved->frame();
    r.origin.x = last->frame().origin.x + frame().size.width;
    moved->setFrame(r);
    if (auto d = infiniteDelegate()) d->infiniteScrollInsertedPageAfterPage(*this, *moved, *last);
    std::rotate(pages_.begin(), pages_.begin() + 1, pages_.end());
}

void UIInfiniteScrollView::shiftRight() {
    if (pages_.size() < 2) return;
    auto moved = pages_.back();
    auto first = pages_.front();
    Rect r = moved->frame();
    r.origin.x = first->frame().origin.x - frame().size.width;
    moved->setFrame(r);
    if (auto d = infiniteDelegate()) d->infiniteScrollInsertedPageBeforePage(*this, *moved, *first);
    std::rotate(pages_.rbegin(), pages_.rbegin() + 1, pages_.rend());
}

void UIInfiniteScrollView::resetPageOrigins() {
    const Rect b = bounds();
    const double f = frame().size.width;
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->setFrame({i * f, b.origin.y, b.size.width, b.size.height});
    setNeedsLayout();
    layoutIfNeeded();
}

void UIInfiniteScrollView::scrollViewWillBeginDragging(platform::ScrollView&) {
    startOffset_ = contentOffset().x;
    hasShiftedPage_ = false;
    lastOffset_ = std::numeric_limits<float>::min();  // 2^-126
    avoidLayout_ = true;
}

void UIInfiniteScrollView::scrollViewDidScroll(platform::ScrollView&) {
    if (isAnimating_) return;
    const double f = frame().size.width;
    if (!(f > 0)) return;
    const double r = std::fmod(contentOffset().x - startOffset_, f);
    const bool sameSign = (static_cast<float>(r) >= 0) == (static_cast<float>(lastOffset_) >= 0);
    if (sameSign && std::fabs(r) >= kMinimumShift) {
        if (!hasShiftedPage_ && std::fabs(r) > f / 2) {
            if (r >= 0) shiftLeft();
            else shiftRight();
            hasShiftedPage_ = true;
            pageChanged();
        } else if (hasShiftedPage_ && std::fabs(r) < f / 2) {
            if (r >= 0) shiftRight();
            else shiftLeft();
            hasShiftedPage_ = false;
            pageChanged();
        }
    }
    lastOffset_ = r;
}

void UIInfiniteScrollView::settle() {
    platform::main_clock::cancel(this);
    resetPageOrigins();
    setContentOffset({frame().size.width, 0});
    avoidLayout_ = false;
    setNeedsLayout();
    layoutIfNeeded();
}

void UIInfiniteScrollView::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView&, bool decelerate) {
    // A drag that ends at rest has no deceleration to wait for.
    if (!decelerate) settle();
}

void UIInfiniteScrollView::scrollViewDidEndDecelerating(platform::ScrollView&) { settle(); }

void UIInfiniteScrollView::advanceOnePage() {
    isAnimating_ = true;
    const platform::Point offset = contentOffset();
    const double f = frame().size.width;
    platform::AnimationOptions linear;
    linear.curve = platform::AnimationCurve::Linear;
    std::weak_ptr<UIInfiniteScrollView> weak = sharedAs<UIInfiniteScrollView>();
    platform::View::animate(
        kPageChangeDuration, 0, linear, [this, offset, f] { setContentOffset({offset.x + f, offset.y}); },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->isAnimating_ = false;
            self->shiftLeft();
            self->pageChanged();
            self->resetPageOrigins();
        });
}

void UIInfiniteScrollView::goBackOnePage() {
    isAnimating_ = true;
    const platform::Point offset = contentOffset();
    const double f = frame().size.width;
    platform::AnimationOptions linear;
    linear.curve = platform::AnimationCurve::Linear;
    std::weak_ptr<UIInfiniteScrollView> weak = sharedAs<UIInfiniteScrollView>();
    platform::View::animate(
        kPageChangeDuration, 0, linear, [this, offset, f] { setContentOffset({offset.x - f, offset.y}); },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->isAnimating_ = false;
            self->shiftRight();
            self->pageChanged();
            self->resetPageOrigins();
        });
}

}  // namespace skyvela
