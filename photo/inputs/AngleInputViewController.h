#pragma once
// The angle popover: one field in degrees, from 0 to maxAngle (179.9 by default); 0 is taken
// only when allowed.
#include <memory>

#include "photo/inputs/CalculatorInputValueViewController.h"
#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

class AngleInputViewController : public CalculatorInputValueViewController {
public:
    static constexpr float kDefaultMaxAngle = 179.9f;

    static std::shared_ptr<AngleInputViewController> create(const std::string& title, float angle);

    float angle() const { return angle_; }
    void setAngle(float a);
    float maxAngle() const { return maxAngle_; }
    void setMaxAngle(float m) { maxAngle_ = m; }
    bool allowZero() const { return allowZero_; }
    void setAllowZero(bool a) { allowZero_ = a; }
    KTTextFieldWithUnits* angleField() const { return angleField_.get(); }

    void updateValue() override;
    // Negative or above maxAngle (a swipe takes the latter as maxAngle).
    std::optional<std::string> outOfRangeMessage() override;
    void calculatorInputValueUnloadView() override { angleField_.reset(); }
    void loadView() override;
    void viewDidAppear(bool animated) override;

protected:
    AngleInputViewController(const std::string& title, float angle)
        : CalculatorInputValueViewController(title), angle_(angle) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void refreshText();
    float angle_;
    float maxAngle_ = kDefaultMaxAngle;
    bool allowZero_ = false;
    std::shared_ptr<KTTextFieldWithUnits> angleField_;
};

}  // namespace skyvela
