#include "ui/UIPickerViewWithLabels.h"

#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"

namespace skyvela {

std::shared_ptr<UIPickerViewWithLabels> UIPickerViewWithLabels::create(platform::Rect frame) {
    return platform::makeShared<UIPickerViewWithLabels>(frame);
}

void UIPickerViewWithLabels::layoutSubviews() {
    PickerView::layoutSubviews();
    if (!window() && !labels_.empty()) return;
    const int n = numberOfComponents();
    if (n <= 0) return;
    const platform::Font font = platform::Font::boldSystemFont(17);
    const double w = bounds().width() / n;
    double edge = 0;
    auto delegate = this->delegate();
    for (int component = 0; component < n; ++component) {
        auto it = labels_.find(component);
        if (it == labels_.end()) continue;
        edge += w;
        const platform::Size size = platform::measureText(it->second, font);
        double x = edge - size.width;
        if (component == 2) x -= rightPadding_;
        else if (component == 1) x -= rightPadding_ / 2;
        const double y = bounds().height() / 2 - size.height / 2;

        platform::Label* label = nullptr;
        for (const auto& sub : subviews())
            if (sub->tag() == component + 1) label = dynamic_cast<platform::Label*>(sub.get());
        if (!label) {
            auto made = platform::Label::create();
            addSubview(made);
            label = made.get();
        }
        label->setFrame({x, y, size.width, size.height});
        label->setText(it->second);
        label->setFont(font);
        label->setBackgroundColor(platform::Color::clearColor());
        label->setTextColor(platform::Color::whiteColor());
        label->setTextAlignment(platform::TextAlignment::Left);
        label->setTag(component + 1);
        if (delegate) delegate->pickerViewDidSelectRowInComponent(*this, selectedRowInComponent(component), component);
    }
}

}  // namespace skyvela
