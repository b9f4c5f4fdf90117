#include "map/MapMarkerInfo.h"

namespace skyvela {

void MarkerInfoWindow::setUp() {
    content_ = platform::View::create(bounds());
    content_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    title_ = platform::Label::create(platform::Rect{8, 4, 250, 22});
    title_->setFont(platform::Font::boldSystemFont(14));
    snippet_ = platform::Label::create(platform::Rect{8, 26, 250, 20});
    snippet_->setFont(platform::Font::systemFont(12));
    info_ = platform::View::create({270, 13, 24, 24});
    content_->addSubview(title_);
    content_->addSubview(snippet_);
    content_->addSubview(info_);
    addSubview(content_);
}

void MarkerInfoWindow::fitToContent() {
    bool noSnippet = snippet_->text().empty();
    snippet_->setHidden(noSnippet);
    if (noSnippet) {
        platform::Rect f = title_->frame();
        title_->setFrame({f.x(), f.y(), f.width(), content_->bounds().height()});
    }
    platform::Size a = title_->sizeThatFits({268, 40}), b = snippet_->sizeThatFits({268, 40});
    double infoW = info_->isHidden() ? 0 : info_->frame().width();
    double w = std::min(300.0, std::max(a.width, b.width) + 10 + infoW);
    platform::Rect f = frame();
    setFrame({f.x(), f.y(), w, f.height()});
}

}  // namespace skyvela
