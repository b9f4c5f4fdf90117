#include "shell/SVSectionButtonsView.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

// The page scrolls only vertically; a drag that starts mostly sideways is left to the pages'
// horizontal scroll view around it.
class VerticalScrollView : public platform::ScrollView {
public:
    static std::shared_ptr<VerticalScrollView> create() { return platform::makeShared<VerticalScrollView>(platform::Rect{}); }
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) override {
        if (recognizer.view() != this) return ScrollView::gestureRecognizerShouldBegin(recognizer);
        if (auto* pan = dynamic_cast<platform::PanGestureRecognizer*>(&recognizer)) {
            const platform::Point t = pan->translationInView(nullptr);
            if (std::fabs(t.x) > std::fabs(t.y)) return false;
        }
        return ScrollView::gestureRecognizerShouldBegin(recognizer);
    }

protected:
    explicit VerticalScrollView(platform::Rect frame) : ScrollView(frame) {}
};

}  // namespace

void SVSectionButtonsView::setUp() {
    View::setUp();
    verticalScrollView_ = VerticalScrollView::create();
    verticalScrollView_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    verticalScrollView_->setBounces(true);
    verticalScrollView_->setAlwaysBounceVertical(true);
    verticalScrollView_->setAlwaysBounceHorizontal(false);
    verticalScrollView_->setShowsHorizontalScrollIndicator(false);
    verticalScrollView_->setShowsVerticalScrollIndicator(false);
    verticalScrollView_->setScrollsToTop(true);
    addSubview(verticalScrollView_);
    logoImageView_ = platform::ImageView::create(platform::Image::named("menuLogo"));
    verticalScrollView_->addSubview(logoImageView_);
    createButtonsWithItems(items_);
}

void SVSectionButtonsView::createButtonsWithItems(const platform::PlistArray& items) {
    for (const auto& item : items) {
        auto button = SVMenuButton::createWithMenuItem(item);
        verticalScrollView_->addSubview(button);
        buttons_.push_back(button);
    }
}

void SVSectionButtonsView::addTarget(std::function<void(SVMenuButton&)> action) {
    for (const auto& b : buttons_)
        b->addAction(platform::ControlEvents::TouchUpInside,
                     [action](platform::Control& c) { action(static_cast<SVMenuButton&>(c)); });
}

double SVSectionButtonsView::buttonWidthForButtonCount(int count, double pageWidth) {
    return (pageWidth + 2.0 * (count + 1)) / count;
}

int SVSectionButtonsView::calculateButtonsPerRow(double pageWidth) {
    int n = 3;
    while (buttonWidthForButtonCount(n, pageWidth) > kMaximumButtonWidth) ++n;
    return n - 1;
}

void SVSectionButtonsView::layoutSubviews() {
    const double W = bounds().width();
    const int perRow = calculateButtonsPerRow();
    const double w = buttonWidthForButtonCount(perRow);
    const double h = std::floor(w * kButtonAspect);
    // Each tile's edges stand on whole points, so that neighbours share exactly their 2-point
    // border (a fraction more and each would lie over the other's edge).
    double y = -2;
    int placed = 0;
    auto place = [&](SVMenuButton& b) {
        const double left = -2 + (placed % perRow) * (w - 2);
        const double x = std::round(left);
        b.setFrame({x, y, std::round(left + w) - x, h});
        ++placed;
        if (placed % perRow == 0) y += h - 2;
    };
    for (auto& b : buttons_) place(*b);
    for (auto& d : dummyButtons_) d->removeFromSuperview();
    dummyButtons_.clear();
    const int count = static_cast<int>(buttons_.size());
    const int missing = (perRow - count % perRow) % perRow;
    for (int i = 0; i < missing; ++i) {
        auto dummy = SVMenuButton::create();
        verticalScrollView_->addSubview(dummy);
        dummyButtons_.push_back(dummy);
        place(*dummy);
    }
    verticalScrollView_->setFrame(bounds());
    const int rows = (count + perRow - 1) / perRow;
    verticalScrollView_->setContentSize({W, (h - 2) * rows});
    if (auto logo = logoImageView_->image()) {
        const platform::Size s = logo->size();
        logoImageView_->setFrame({(W - s.width) / 2, -60, s.width, s.height});
    }
}

void SVSectionButtonsView::hideButtons() {
    for (auto& b : buttons_) b->setAlpha(0);
    for (auto& b : dummyButtons_) b->setAlpha(0);
}

void SVSectionButtonsView::animateButtons() {
    std::vector<std::shared_ptr<SVMenuButton>> all = buttons_;
    all.insert(all.end(), dummyButtons_.begin(), dummyButtons_.end());
    for (auto& b : all) {
        b->initAnimation();
        b->setAlpha(0);
    }
    platform::AnimationOptions options;
    options.allowUserInteraction = true;
    double delay = 0;
    for (auto& b : all) {
        std::weak_ptr<SVMenuButton> weak = b;
        platform::View::animate(0.4, 0, options, [weak] {
            if (auto tile = weak.lock()) tile->setAlpha(1);
        });
        b->animateWithDuration(0.4, delay);
        delay += 0.04;
    }
}

}  // namespace skyvela
