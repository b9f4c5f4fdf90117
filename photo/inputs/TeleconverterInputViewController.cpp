#include "photo/inputs/TeleconverterInputViewController.h"

#include <cmath>
#include <cstdio>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<TeleconverterInputView> TeleconverterInputView::create(platform::Rect frame) {
    return platform::makeShared<TeleconverterInputView>(frame);
}

void TeleconverterInputView::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    pickerView_ = platform::PickerView::create({0, 0, bounds().width(), 216});
    pickerView_->setBackgroundColor(uiColor(ColorConstants::componentBackgroundColor()));
    pickerView_->setFont(platform::Font::boldSystemFont(20));
    pickerView_->setTextColor(platform::Color::labelColor());  // on the component background
    addSubview(pickerView_);
    const std::string title = platform::localizedString("teleconverter", "Calculators");
    for (int i = 0; i < 2; ++i) {
        titles_[i] = platform::Label::create(title + (i == 0 ? " 1" : " 2"));
        titles_[i]->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
        titles_[i]->setTextColor(platform::Color(1, 1, 1));
        titles_[i]->setFont(platform::Font::systemFont(15));
        titles_[i]->setTextAlignment(platform::TextAlignment::Center);
        addSubview(titles_[i]);
    }
}

void TeleconverterInputView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double w = bounds().width();
    const double ph = pickerView_->frame().height();
    pickerView_->setFrame({0, bounds().height() - ph, w, ph});
    const double top = pickerView_->frame().minY() - 44;
    titles_[0]->setFrame({0, top, w / 2 - 1, 44});
    titles_[1]->setFrame({w / 2 + 2, top, w / 2 - 1, 44});
}

std::shared_ptr<TeleconverterInputViewController> TeleconverterInputViewController::create(const std::string& title,
                                                                                           float teleconverter1,
                                                                                           float teleconverter2) {
    return platform::makeShared<TeleconverterInputViewController>(title, teleconverter1, teleconverter2);
}

std::string TeleconverterInputViewController::factorText(float factor) {
    if (factor == 1.0f) return platform::localizedString("calculator_none", "Calculators");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(static_cast<double>(factor) * 100) / 100);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s + "x";
}

void TeleconverterInputViewController::loadView() {
    CalculatorInputValueViewController::loadView();
    inputView_ = TeleconverterInputView::create(view()->bounds());
    inputView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                    platform::AutoresizingMask::FlexibleHeight);
    setView(inputView_);
}

void TeleconverterInputViewController::viewDidLoad() {
    CalculatorInputValueViewController::viewDidLoad();
    auto self = std::static_pointer_cast<TeleconverterInputViewController>(shared_from_this());
    auto* picker = inputView_->pickerView();
    picker->setDataSource(self);
    picker->setDelegate(self);
    const float values[2] = {teleconverter1_, teleconverter2_};
    for (int c = 0; c < 2; ++c)
        for (std::size_t r = 0; r < kFactors.size(); ++r)
            if (kFactors[r] == values[c]) picker->selectRow(static_cast<int>(r), c, false);
}

std::optional<std::string> TeleconverterInputViewController::pickerViewTitleForRowForComponent(platform::PickerView&,
                                                                                               int row, int) {
    if (row < 0 || row >= static_cast<int>(kFactors.size())) return std::nullopt;
    return factorText(kFactors[row]);
}

void TeleconverterInputViewController::pickerViewDidSelectRowInComponent(platform::PickerView&, int row,
                                                                         int component) {
    if (row < 0 || row >= static_cast<int>(kFactors.size())) return;
    (component == 0 ? teleconverter1_ : teleconverter2_) = kFactors[row];
}

}  // namespace skyvela
