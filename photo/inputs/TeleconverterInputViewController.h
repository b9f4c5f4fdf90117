#pragma once
// The teleconverter choice, pushed inside the focal-length popover: a two-wheel picker of
// converter factors, one wheel per converter, with a title above each wheel.
#include <array>
#include <memory>

#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

namespace skyvela {

class TeleconverterInputView : public platform::View {
public:
    static std::shared_ptr<TeleconverterInputView> create(platform::Rect frame);
    platform::PickerView* pickerView() const { return pickerView_.get(); }
    std::shared_ptr<platform::PickerView> pickerViewShared() const { return pickerView_; }
    platform::Label* titleLabel(int component) const { return titles_[component].get(); }
    void layoutSubviews() override;

protected:
    explicit TeleconverterInputView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::PickerView> pickerView_;
    std::array<std::shared_ptr<platform::Label>, 2> titles_;
};

class TeleconverterInputViewController : public CalculatorInputValueViewController,
                                         public platform::PickerViewDataSource,
                                         public platform::PickerViewDelegate {
public:
    static constexpr std::array<float, 9> kFactors = {1.0f, 0.58f, 0.64f, 0.71f, 1.4f, 1.6f, 1.7f, 2.0f, 3.0f};

    static std::shared_ptr<TeleconverterInputViewController> create(const std::string& title, float teleconverter1,
                                                                     float teleconverter2);
    float teleconverter1() const { return teleconverter1_; }
    float teleconverter2() const { return teleconverter2_; }
    TeleconverterInputView* inputView() const { return inputView_.get(); }

    // "none" for 1; else at most two fraction digits with "." and an "x".
    static std::string factorText(float factor);

    void loadView() override;
    void viewDidLoad() override;

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 2; }
    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int) override {
        return static_cast<int>(kFactors.size());
    }
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) override;
    void pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int component) override;

protected:
    TeleconverterInputViewController(const std::string& title, float t1, float t2)
        : CalculatorInputValueViewController(title), teleconverter1_(t1), teleconverter2_(t2) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    float teleconverter1_;
    float teleconverter2_;
    std::shared_ptr<TeleconverterInputView> inputView_;
};

}  // namespace skyvela
