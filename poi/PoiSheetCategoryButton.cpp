#include "poi/PoiSheetCategoryButton.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "shell/PoiCategory.h"
#include "ui/StringSkyvela.h"
#include "ui/UIColor.h"
#include "ui/ViewSkyvela.h"

namespace skyvela {

void PoiSheetCategoryButton::setUp() {
    platform::Button::setUp();
    setBackgroundColor(platform::Color::clearColor());
    setUserInteractionEnabled(false);
}

void PoiSheetCategoryButton::setCategory(std::shared_ptr<PoiCategory> category) {
    category_ = std::move(category);
    categoryImage_ = category_ ? platform::Image::named(category_->imageName()) : nullptr;
    setNeedsDisplay();
}

std::string PoiSheetCategoryButton::text() const {
    return category_ ? category_->localizedName() : platform::localizedString("poi_category", "Common");
}

double PoiSheetCategoryButton::fontSizeForText(double* textHeight) const {
    const std::string t = text();
    const double width = bounds().width() - 14;
    double size = 10;
    double height = 0;
    if (StringSkyvela::wordCount(t) <= 1) {
        auto measured = platform::measureText(t, platform::Font::boldSystemFont(size));
        while (measured.width > width && size > 7.5) {
            size -= 0.5;
            measured = platform::measureText(t, platform::Font::boldSystemFont(size));
        }
        height = measured.height;
        if (measured.width > width)  // too long even at 7.5: wrapped at 10 points
            height = StringSkyvela::textHeightForWidth(t, width, platform::Font::boldSystemFont(10));
    } else {
        const auto at10 = platform::measureText(t, platform::Font::boldSystemFont(10));
        const auto at9 = platform::measureText(t, platform::Font::boldSystemFont(9));
        if (at10.width <= width) {
            size = 10;
            height = at10.height;
        } else if (at9.width <= width) {
            size = 9;
            height = at9.height;
        } else {
            size = 10;
            height = std::min(bounds().height(), StringSkyvela::textHeightForWidth(t, width, platform::Font::boldSystemFont(10)));
        }
    }
    if (textHeight) *textHeight = height;
    return size;
}

void PoiSheetCategoryButton::draw(platform::GraphicsContext& context, const platform::Rect& rect) {
    const double w = bounds().width(), h = bounds().height();
    if (isHighlighted()) {
        context.setFillColor(platform::Color::blackColor().withAlpha(0.4));
        context.fillRect(bounds());
    }
    double textHeight = 0;
    const double size = fontSizeForText(&textHeight);
    StringSkyvela::drawInRect(text(), context, {7, h - textHeight - 7, w - 14, textHeight}, platform::Font::boldSystemFont(size),
                              uiColor(ColorConstants::menuTextButtonColor()), 1, platform::LineBreakMode::WordWrap,
                              platform::TextAlignment::Center);
    const double area = h - 14 - textHeight - 4;
    if (category_) {
        if (!categoryImage_) return;
        const auto s = categoryImage_->size();
        if (s.height <= 0) return;
        const double drawnH = std::min(s.height, std::max(0.0, area));
        const double drawnW = s.width * drawnH / s.height;
        context.drawImage(*categoryImage_, {(w - drawnW) / 2, (area - drawnH) / 2 + 7, drawnW, drawnH});
    } else if (auto selector = platform::Image::named("poiSelector")) {
        const auto s = selector->size();
        context.drawImage(*selector, {(w - s.width) / 2, (area - s.height) / 2 + 7, s.width, s.height});
    }
}

void PoiSheetCategoryButton::setHighlighted(bool h) {
    platform::Button::setHighlighted(h);
    setNeedsDisplay();
}

void PoiSheetCategoryButton::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    // The keyboard closes when the category is touched.
    platform::View* root = this;
    while (root->superview()) root = root->superview();
    ViewSkyvela::findAndResignFirstResponder(*root);
    platform::Button::touchesBegan(touches, event);
}

}  // namespace skyvela
