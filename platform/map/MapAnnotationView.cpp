#include "platform/map/MapAnnotationView.h"

#include "platform/graphics/GraphicsContext.h"

namespace platform {

void MapAnnotationView::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    if (image_) {
        Rect b = bounds();
        setBounds({b.x(), b.y(), image_->size().width, image_->size().height});
    }
    setNeedsDisplay();
}

void MapAnnotationView::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    if (image_) {
        ctx.drawImage(*image_, b);
        return;
    }
    // Without an image: a red pin head.
    ctx.setFillColor(Color(0.9, 0.2, 0.15));
    ctx.fillEllipse(b.insetBy(3, 3));
    ctx.setStrokeColor(Color::whiteColor());
    ctx.setLineWidth(2);
    ctx.strokeEllipse(b.insetBy(3, 3));
}

std::string MapAnnotationView::debugDescription() const {
    std::string t = annotation_ && annotation_->title ? *annotation_->title : "";
    return "MapAnnotationView(" + reuseIdentifier_ + ", " + t + ")";
}

void MapCalloutView::setUp() {
    title_ = Label::create();
    title_->setFont(Font::boldSystemFont(15));
    title_->setTextColor(Color::labelColor());
    subtitle_ = Label::create();
    subtitle_->setFont(Font::systemFont(12));
    subtitle_->setTextColor(Color::secondaryLabelColor());
    // A drawn "i" in a ring, so that the look does not hang on a font's symbols.
    button_ = Button::create(ButtonType::Custom);
    {
        auto bc = BitmapContext::create({24, 24}, 3);
        bc->setStrokeColor(Color::systemBlueColor());
        bc->setLineWidth(1.6);
        bc->strokeEllipse({1.5, 1.5, 21, 21});
        bc->setFillColor(Color::systemBlueColor());
        bc->fillEllipse({10.5, 6, 3, 3});
        bc->fillRect({10.75, 10.5, 2.5, 8});
        button_->setImage(bc->makeImage());
    }
    button_->addAction(ControlEvents::TouchUpInside, [this](Control&) {
        if (onDetail) onDetail();
    });
    addSubview(title_);
    addSubview(subtitle_);
    addSubview(button_);
}

void MapCalloutView::configure(const std::string& title, const std::string& subtitle, bool detail) {
    title_->setText(title);
    subtitle_->setText(subtitle);
    subtitle_->setHidden(subtitle.empty());
    button_->setHidden(!detail);
    Size ts = title_->sizeThatFits({260, 20}), ss = subtitle.empty() ? Size{} : subtitle_->sizeThatFits({260, 16});
    double textW = std::max(ts.width, ss.width);
    double w = std::min(300.0, textW + 24 + (detail ? 34 : 0));
    double h = (subtitle.empty() ? 36 : 52);
    setBounds({0, 0, w, h + kArrowHeight});
    double textTop = subtitle.empty() ? 8 : 7;
    title_->setFrame({12, textTop, w - 24 - (detail ? 34 : 0), 20});
    subtitle_->setFrame({12, textTop + 21, w - 24 - (detail ? 34 : 0), 16});
    button_->setFrame({w - 40, (h - 30) / 2, 30, 30});
    setNeedsDisplay();
}

void MapCalloutView::draw(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    double h = b.height() - kArrowHeight;
    Path p = Path::roundedRect({0, 0, b.width(), h}, 10);
    ctx.setFillColor(Color(0, 0, 0, 0.15));
    ctx.fill(Path::roundedRect({-0.5, 0.5, b.width() + 1, h + 0.5}, 10.5));
    ctx.setFillColor(Color::dynamic(Color(1, 1, 1, 0.97), Color(0.17, 0.17, 0.18, 0.97)));
    ctx.fill(p);
    ctx.beginPath();
    ctx.moveTo({b.width() / 2 - 9, h - 0.5});
    ctx.addLineTo({b.width() / 2, b.height()});
    ctx.addLineTo({b.width() / 2 + 9, h - 0.5});
    ctx.closePath();
    ctx.fillPath();
}

}  // namespace platform
