#pragma once
// The distance popover: one metric field, or two imperial fields (feet and inches, or miles and
// feet). A negative distance stands for infinity and shows as 0.
#include <memory>

#include "photo/inputs/CalculatorInputValueViewController.h"
#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

class DistanceInputViewController : public CalculatorInputValueViewController {
public:
    static constexpr double kKeyboardDelayOnBigScreens = 0.2;
    // The distances the popover takes (metres): a centimetre to 1,000 km; 0 changes nothing.
    static constexpr float kShortestDistance = 0.01f, kLongestDistance = 1.0e6f;

    static std::shared_ptr<DistanceInputViewController> create(const std::string& title, float distance);
    ~DistanceInputViewController() override;

    float distance() const { return distance_; }
    void setDistance(float d);
    // The hooks through which the fields are filled and the read value stored.
    virtual float getDistanceValue() const { return distance_; }
    virtual void setDistanceValue(float d) { distance_ = d; }
    bool useMiles() const { return useMiles_; }
    void setUseMiles(bool m) { useMiles_ = m; }
    KTTextFieldWithUnits* distanceField() const { return distanceField_.get(); }
    // Inches (or feet with miles) in imperial units; none in metric units.
    KTTextFieldWithUnits* secondField() const { return secondField_.get(); }
    bool isImperial() const { return imperial_; }

    void refreshDistanceText();
    void updateValue() override;
    std::optional<std::string> outOfRangeMessage() override;
    void calculatorInputValueUnloadView() override;
    void loadView() override;
    void viewDidAppear(bool animated) override;

protected:
    DistanceInputViewController(const std::string& title, float distance, bool showKeyboard);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    bool anyFieldEditing() const;
    // The distance the fields hold (metres); none for one no distance can be (negative, beyond a float).
    std::optional<float> typedDistance() const;

private:
    float distance_;
    bool showKeyboard_;
    bool useMiles_ = false;
    bool imperial_ = false;
    std::shared_ptr<KTTextFieldWithUnits> distanceField_;
    std::shared_ptr<KTTextFieldWithUnits> secondField_;
};

}  // namespace skyvela
