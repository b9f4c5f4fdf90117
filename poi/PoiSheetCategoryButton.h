#pragma once
// A category's icon with its name under it (the "poiSelector" image and "Category" without one).
// Highlighted while touched; a touch closes the keyboard. A new button takes no touches.
#include <memory>

#include "platform/ui/Button.h"
#include "shell/PoiCategory.h"

namespace skyvela {

class PoiSheetCategoryButton : public platform::Button {
public:
    static std::shared_ptr<PoiSheetCategoryButton> initWithFrame(platform::Rect frame,
                                                                 std::shared_ptr<PoiCategory> category = nullptr) {
        auto b = platform::makeShared<PoiSheetCategoryButton>(frame);
        b->setCategory(std::move(category));
        return b;
    }
    const std::shared_ptr<PoiCategory>& category() const { return category_; }
    void setCategory(std::shared_ptr<PoiCategory> category);
    const std::shared_ptr<platform::Image>& categoryImage() const { return categoryImage_; }
    // The text drawn and its font size (after fitting the width).
    std::string text() const;
    double fontSizeForText(double* textHeight = nullptr) const;

    void setHighlighted(bool h) override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    explicit PoiSheetCategoryButton(platform::Rect frame) : platform::Button(platform::ButtonType::Custom, frame) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<PoiCategory> category_;
    std::shared_ptr<platform::Image> categoryImage_;
};

}  // namespace skyvela
