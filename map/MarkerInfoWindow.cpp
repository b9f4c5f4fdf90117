/*
 * Builds the small panel with a title, a snippet and an info image, then narrows it to its text.
 * setUp creates the views that fitToContent measures, so it has to run first.
 */
#include "map/MapMarkerInfo.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ImageView.h"

namespace skyvela {

void MarkerInfoWindow::setUp() {
    content_ = platform::View::create(bounds());
    content_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    title_ = platform::Label::create(platform::Rect{8, 4, 250, 22});
    title_->setFont(platform::Font::boldSystemFont(14));
    snippet_ = platform::Label::create(platform::Rect{8, 26, 250, 20});
    snippet_->setFont(platform::Font::systemFont(12));
    // The info image: an "i" in a ring.
    auto bc = platform::BitmapContext::create({24, 24}, 3);
    // Stroking is centred on the path, so the 1.6 line reaches from 0.7 to 23.3 and stays inside
    // the 24-point image.
    bc->setStrokeColor(platform::Color::systemBlueColor());
    bc->setLineWidth(1.6);
    bc->strokeEllipse({1.5, 1.5, 21, 21});
    bc->setFillColor(platform::Color::systemBlueColor());
    bc->fillEllipse({10.5, 6, 3, 3});
    bc->fillRect({10.75, 10.5, 2.5, 8});
    info_ = platform::ImageView::create(bc->makeImage());
    info_->setFrame({270, 13, 24, 24});
    // The flexible left margin keeps the image's distance to the right edge when the panel gets
    // narrower.
    info_->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
    setBackgroundColor(platform::Color::dynamic(platform::Color(1, 1, 1, 0.97), platform::Color(0.17, 0.17, 0.18, 0.97)));
    setCornerRadius(8);
    setBorderWidth(0.5);
    setBorderColor(platform::Color(0, 0, 0, 0.15));
    content_->addSubview(title_);
    content_->addSubview(snippet_);
    content_->addSubview(info_);
    addSubview(content_);
}

void MarkerInfoWindow::fitToContent() {
    bool noSnippet = snippet_->text().empty();
    snippet_->setHidden(noSnippet);
    // Without a snippet the title takes the full content height, so its single line is centred.
    if (noSnippet) {
        platform::Rect f = title_->frame();
        title_->setFrame({f.x(), f.y(), f.width(), content_->bounds().height()});
    }
    platform::Size a = title_->sizeThatFits({268, 40}), b = snippet_->sizeThatFits({268, 40});
    double infoW = info_->isHidden() ? 0 : info_->frame().width();
    // The labels' own inset on the left keeps the text clear of the info image.
    double w = std::min(300.0, title_->frame().x() + std::max(a.width, b.width) + 10 + infoW);
    platform::Rect f = frame();
    // Only the width changes. A title 120 wide, a snippet 90 wide and a visible info image give 8
    // + 120 + 10 + 24 = 162; long texts stop at 300.
    setFrame({f.x(), f.y(), w, f.height()});
}

}  // namespace skyvela
