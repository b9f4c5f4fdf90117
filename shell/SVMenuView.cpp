#include "shell/SVMenuView.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/Image.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

// ---- MenuLayerTransform ---------------------------------------------------------------------

namespace {

MenuLayerTransform multiply(const MenuLayerTransform& a, const MenuLayerTransform& b) {
    MenuLayerTransform r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[static_cast<std::size_t>(i * 4 + k)] * b.m[static_cast<std::size_t>(k * 4 + j)];
            r.m[static_cast<std::size_t>(i * 4 + j)] = s;
        }
    return r;
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

MenuLayerTransform MenuLayerTransform::scaled(double sx, double sy, double sz) const {
    MenuLayerTransform s;
    s.m[0] = sx;
    s.m[5] = sy;
    s.m[10] = sz;
    return multiply(s, *this);
}

MenuLayerTransform MenuLayerTransform::translated(double tx, double ty, double tz) const {
    MenuLayerTransform t;
    t.m[12] = tx;
    t.m[13] = ty;
    t.m[14] = tz;
    return multiply(t, *this);
}

MenuLayerTransform MenuLayerTransform::rotated(double radians, double x, double y, double z) const {
    const double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0) return *this;
    x /= len;
    y /= len;
    z /= len;
    const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    MenuLayerTransform r;
    r.m = {t * x * x + c,     t * x * y + z * s, t * x * z - y * s, 0,
           t * x * y - z * s, t * y * y + c,     t * y * z + x * s, 0,
           t * x * z + y * s, t * y * z - x * s, t * z * z + c,     0,
           0,                 0,                 0,                 1};
    return multiply(r, *this);
}

platform::Point MenuLayerTransform::project(platform::Point p) const {
    const double x = p.x * m[0] + p.y * m[4] + m[12];
    const double y = p.x * m[1] + p.y * m[5] + m[13];
    const double w = p.x * m[3] + p.y * m[7] + m[15];
    return {x / w, y / w};
}

platform::AffineTransform MenuLayerTransform::flattened(platform::Size size) const {
    const double hw = size.width / 2, hh = size.height / 2;
    if (hw <= 0 || hh <= 0) return platform::AffineTransform::identity();
    const platform::Point tl = project({-hw, -hh}), tr = project({hw, -hh});
    const platform::Point bl = project({-hw, hh}), br = project({hw, hh});
    const double sx = ((tr.x - tl.x) + (br.x - bl.x)) / 2 / size.width;
    const double sy = ((bl.y + br.y) / 2 - (tl.y + tr.y) / 2) / size.height;
    const double ty = ((bl.y + br.y) / 2 + (tl.y + tr.y) / 2) / 2;
    const double tx = (tl.x + tr.x + bl.x + br.x) / 4;
    return {sx, 0, 0, sy, tx, ty};
}

MenuLayerTransform MenuLayerTransform::pageTransition(float percentage) {
    MenuLayerTransform t;
    t.m[11] = -0.0005;  // m34: perspective
    const double p = percentage;
    return t.scaled(1 - 0.2 * p, 1 - 0.2 * p, 1).translated(0, 0, -100 * p).rotated(15 * p * kPi / 180, 1, 0, 0);
}

// ---- SVMenuView ------------------------------------------------------------------------------

void SVMenuView::setUp() {
    View::setUp();
    setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    sectionMenu_ = SVSectionMenuView::create();
    sectionMenu_->setDelegate(sharedAs<SVMenuView>());
    addSubview(sectionMenu_);
    logo_ = platform::ImageView::create(platform::Image::named("Logo"));
    addSubview(logo_);
    horizontalScrollView_ = platform::ScrollView::create();
    horizontalScrollView_->setBounces(true);
    horizontalScrollView_->setAlwaysBounceHorizontal(true);
    horizontalScrollView_->setAlwaysBounceVertical(false);
    horizontalScrollView_->setShowsHorizontalScrollIndicator(false);
    horizontalScrollView_->setShowsVerticalScrollIndicator(false);
    horizontalScrollView_->setBackgroundColor(platform::Color::clearColor());
    horizontalScrollView_->setPagingEnabled(true);
    horizontalScrollView_->setContentInsetAdjustmentBehavior(platform::ContentInsetAdjustmentBehavior::Never);
    horizontalScrollView_->setDelegate(sharedAs<SVMenuView>());
    addSubview(horizontalScrollView_);
    isLayingOut_ = false;
    menus_.assign(items_.size(), nullptr);
    sectionMenu_->addItems(items_);
}

void SVMenuView::setDelegate(std::weak_ptr<SVMenuViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    if (!delegate_.lock()) return;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto page = createViewForSectionId(i);
        if (!page) continue;
        if (menus_[i]) menus_[i]->removeFromSuperview();
        horizontalScrollView_->addSubview(page);
        menus_[i] = page;
    }
    setNeedsLayout();
}

std::shared_ptr<SVSectionButtonsView> SVMenuView::createViewForSectionId(std::size_t index) {
    auto d = delegate();
    if (!d) return nullptr;
    auto page = SVSectionButtonsView::create(d->svMenuViewDelegateMenuDataForSectionId(*this, index));
    page->setTag(static_cast<long>(index));
    std::weak_ptr<SVMenuView> weak = sharedAs<SVMenuView>();
    page->addTarget([weak](SVMenuButton& b) {
        if (auto self = weak.lock()) self->buttonTapped(b);
    });
    return page;
}

void SVMenuView::buttonTapped(SVMenuButton& button) {
    if (auto d = delegate()) d->svMenuViewDelegateDidTapOnButton(*this, button);
}

platform::Rect SVMenuView::currentSectionMenuFrame() const {
    // The pages fill the window from under the section bar to its bottom edge, no further.
    const platform::Rect bar = sectionMenu_->frame();
    return {0, bar.maxY(), bounds().width(), std::max(0.0, bounds().height() - bar.maxY())};
}

void SVMenuView::layoutSubviews() {
    isLayingOut_ = true;
    const double W = bounds().width(), H = bounds().height();
    const double T = safeAreaInsets().top;
    double barHeight = T + 45;
    const bool showLogo = W < H || DevicePlatform::hasBigScreen();
    if (showLogo) barHeight += 40;
    logo_->setHidden(!showLogo);
    sectionMenu_->setFrame({(W - kSectionBarWidth) / 2, 0, kSectionBarWidth, barHeight});
    sectionMenu_->layoutIfNeeded();
    if (showLogo)
        if (auto image = logo_->image()) {
            const platform::Size s = image->size();
            logo_->setFrame({(W - s.width) / 2, T + 17, s.width, s.height});
        }
    const platform::Rect pagesFrame = currentSectionMenuFrame();
    horizontalScrollView_->setFrame(pagesFrame);
    const double pageWidth = pagesFrame.width(), pageHeight = pagesFrame.height();
    horizontalScrollView_->setContentSize({pageWidth * static_cast<double>(menus_.size()), pageHeight});
    for (std::size_t i = 0; i < menus_.size(); ++i) {
        if (!menus_[i]) continue;
        const double x = static_cast<double>(i) * pageWidth;
        if (menus_[i] == currentSectionMenu_) setPageTransform(*menus_[i], MenuLayerTransform::identity());
        menus_[i]->setFrame({x, 0, pageWidth, pageHeight});
        menus_[i]->setOriginX(x);
    }
    if (currentSectionMenu_) {
        currentSectionMenu_->setAlpha(1);
        horizontalScrollView_->setContentOffset({currentSectionMenu_->originX(), 0}, false);
    }
    isLayingOut_ = false;
}

void SVMenuView::setSelectedSectionIndex(long index, bool animated) {
    sectionMenu_->setSelectedSectionIndex(index);
    if (index < 0 || static_cast<std::size_t>(index) >= menus_.size() || !menus_[static_cast<std::size_t>(index)]) return;
    const auto& page = menus_[static_cast<std::size_t>(index)];
    if (!currentSectionMenu_) currentSectionMenu_ = page;
    horizontalScrollView_->setContentOffset({page->originX(), 0}, animated);
}

long SVMenuView::currentScrollPage() const {
    const double width = horizontalScrollView_->bounds().width();
    if (width <= 0) return 0;
    return static_cast<long>(std::floor((horizontalScrollView_->contentOffset().x + width / 2) / width));
}

void SVMenuView::setPageTransform(SVSectionButtonsView& page, const MenuLayerTransform& t) {
    if (&page == currentSectionMenu_.get()) currentPageTransform_ = t;
    page.setTransform(t.flattened(page.bounds().size));
}

void SVMenuView::processScrollEnd() {
    if (currentSectionMenu_) {
        setPageTransform(*currentSectionMenu_, MenuLayerTransform::identity());
        currentSectionMenu_->setAlpha(1);
        platform::Rect f = currentSectionMenu_->frame();
        currentSectionMenu_->setFrame({currentSectionMenu_->originX(), f.y(), f.width(), f.height()});
    }
    long page = currentScrollPage();
    if (menus_.empty()) return;
    page = std::clamp<long>(page, 0, static_cast<long>(menus_.size()) - 1);
    if (!menus_[static_cast<std::size_t>(page)]) return;
    currentSectionMenu_ = menus_[static_cast<std::size_t>(page)];
    sectionMenu_->setSelectedSectionIndex(page);
    if (auto d = delegate()) d->svMenuViewDelegateDidChangeSection(*this, page);
}

void SVMenuView::scrollViewDidScroll(platform::ScrollView& scrollView) {
    if (isLayingOut_ || !currentSectionMenu_ || &scrollView != horizontalScrollView_.get()) return;
    const double offsetX = scrollView.contentOffset().x;
    double d = offsetX - currentSectionMenu_->originX();
    if (d == 0) return;
    if (std::fabs(d) > scrollView.bounds().width()) {
        processScrollEnd();
        d = offsetX - currentSectionMenu_->originX();
        if (d == 0) return;
    }
    const float p = static_cast<float>(std::fabs(d / bounds().width()));
    const long current = currentSectionMenu_->tag();
    const long approached = d < 0 ? current - 1 : current + 1;
    if (approached >= 0 && approached < static_cast<long>(menus_.size()))
        sectionMenu_->changeSelectedMenuId(approached, current, p);
    setPageTransform(*currentSectionMenu_, MenuLayerTransform::identity());
    platform::Rect f = currentSectionMenu_->frame();
    currentSectionMenu_->setFrame({offsetX, f.y(), f.width(), f.height()});
    setPageTransform(*currentSectionMenu_, MenuLayerTransform::pageTransition(p));
    currentSectionMenu_->setAlpha(1 - 0.9 * p);
}

void SVMenuView::scrollViewDidEndDecelerating(platform::ScrollView&) { processScrollEnd(); }

void SVMenuView::scrollViewDidEndScrollingAnimation(platform::ScrollView&) { processScrollEnd(); }

void SVMenuView::svSectionMenuViewDidChangeSection(SVSectionMenuView&, long section) {
    setSelectedSectionIndex(section, true);
}

void SVMenuView::hideButtonsAnimated(bool) {
    if (currentSectionMenu_) currentSectionMenu_->hideButtons();
}

void SVMenuView::animateButtons() {
    if (currentSectionMenu_) currentSectionMenu_->animateButtons();
}

}  // namespace skyvela
