#include "ui/KTGridViewCell.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

std::string KTGridIndexPath::description() const {
    return "KTGridIndexPath: section = " + std::to_string(section) + ", row = " + std::to_string(static_cast<int>(row)) +
           ", col = " + std::to_string(static_cast<int>(col));
}

// --- Base ----------------------------------------------------------------------------------------

std::shared_ptr<KTGridViewCell> KTGridViewCell::create(const std::string& reuseIdentifier) {
    return platform::makeShared<KTGridViewCell>(reuseIdentifier);
}

KTGridViewCell::KTGridViewCell(std::string reuseIdentifier)
    : platform::View(Rect{}),
      reuseIdentifier_(std::move(reuseIdentifier)),
      normalBackgroundColor_(uiColor(ColorConstants::skyvelaBlue())),
      selectedBackgroundColor_(platform::Color::rgb(0, 122, 255)) {}

void KTGridViewCell::setUp() {
    View::setUp();
    applyBackground();
}

void KTGridViewCell::applyBackground() {
    if (selected_) setBackgroundColor(selectedBackgroundColor_);
    else setBackgroundColor(normalBackgroundColor_);
}

void KTGridViewCell::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    applyBackground();
}

void KTGridViewCell::setNormalBackgroundColor(const platform::Color& c) {
    if (c == normalBackgroundColor_) return;
    normalBackgroundColor_ = c;
    if (!selected_) applyBackground();
}

void KTGridViewCell::setSelectedBackgroundColor(std::optional<platform::Color> c) {
    if (c == selectedBackgroundColor_) return;
    selectedBackgroundColor_ = c;
    if (selected_) applyBackground();
}

// --- Label cell ------------------------------------------------------------------------------------

std::shared_ptr<KTGridViewLabelCell> KTGridViewLabelCell::create(const std::string& reuseIdentifier) {
    return platform::makeShared<KTGridViewLabelCell>(reuseIdentifier);
}

void KTGridViewLabelCell::setUp() {
    KTGridViewCell::setUp();
    textColor_ = uiColor(ColorConstants::tableTextColor());
    textLabel_ = platform::Label::create(Rect{});
    textLabel_->setBackgroundColor(platform::Color::clearColor());
    textLabel_->setTextColor(textColor_);
    textLabel_->setNumberOfLines(1);
    textLabel_->setAdjustsFontSizeToFitWidth(true);
    textLabel_->setMinimumScaleFactor(2.0 / 3.0);
    addSubview(textLabel_);
}

void KTGridViewLabelCell::setFrame(const Rect& frame) {
    KTGridViewCell::setFrame(frame);
    if (textLabel_) textLabel_->setFrame({8, 8, frame.width() - 16, frame.height() - 16});
}

void KTGridViewLabelCell::setIsHeader(bool header) {
    isHeader_ = header;
    textLabel_->setNumberOfLines(header ? 0 : 1);
}

void KTGridViewLabelCell::setTextColor(const platform::Color& c) {
    textColor_ = c;
    textLabel_->setTextColor(c);
}

void KTGridViewLabelCell::setSelected(bool selected) {
    KTGridViewCell::setSelected(selected);
    textLabel_->setTextColor(selected ? selectedTextColor_ : textColor_);
    const double size = textLabel_->font().pointSize();
    textLabel_->setFont(selected ? platform::Font::boldSystemFont(size) : platform::Font::systemFont(size));
    setNeedsDisplay();
}

void KTGridViewLabelCell::draw(platform::GraphicsContext& ctx, const Rect& rect) {
    KTGridViewCell::draw(ctx, rect);
    if (selected() && selectedBackgroundColor()) {
        ctx.setFillColor(*selectedBackgroundColor());
        ctx.fillRect(rect);
    }
    if (!lineColor_) return;
    const double w = bounds().width(), h = bounds().height();
    ctx.setFillColor(*lineColor_);
    if (drawBottomLine) ctx.fillRect({0, h - 1, w, 1});
    if (drawRightLine) ctx.fillRect({w - 1, 0, 1, h});
    if (drawTopLine) ctx.fillRect({0, 0, w, 1});
    if (drawLeftLine) ctx.fillRect({0, 0, 1, h});
}

// --- Image cell ------------------------------------------------------------------------------------

std::shared_ptr<KTGridViewImageCell> KTGridViewImageCell::create(const std::string& reuseIdentifier) {
    return platform::makeShared<KTGridViewImageCell>(reuseIdentifier);
}

void KTGridViewImageCell::setUp() {
    KTGridViewCell::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    imageView_ = platform::ImageView::create(bounds());
    imageView_->setClipsToBounds(true);
    imageView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    imageView_->setBackgroundColor(platform::Color::blackColor());
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    addSubview(imageView_);
    spinner_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Medium);
    spinner_->setColor(platform::Color::whiteColor());
    spinner_->setHidesWhenStopped(true);
    spinner_->startAnimating();
    addSubview(spinner_);
    recenterSpinner();
}

void KTGridViewImageCell::layoutSubviews() {
    KTGridViewCell::layoutSubviews();
    imageView_->setFrame(bounds().inset({6, 6, 6, 6}));
    recenterSpinner();
}

void KTGridViewImageCell::recenterSpinner() {
    const platform::Size s = spinner_->frame().size;
    spinner_->setFrame({(bounds().width() - s.width) / 2, (bounds().height() - s.height) / 2, s.width, s.height});
}

void KTGridViewImageCell::setImage(std::shared_ptr<platform::Image> image) {
    if (image) spinner_->stopAnimating();
    else spinner_->startAnimating();
    imageView_->setImage(std::move(image));
}

}  // namespace skyvela
