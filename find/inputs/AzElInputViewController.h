#pragma once
// The numeric input of the find screens: the azimuth (type 0), the azimuth with its error (1), or
// the elevation with its error and the apparent height at the target pin (3), typed in the user's
// locale. For an elevation, typing the elevation recomputes the height and typing the height
// recomputes the elevation. The parent reads value and valueError back; the panel sends no change
// notices, only a touch on its background.
#include <memory>
#include <string>

#include "core/geo/GeodeticCalculator.h"
#include "core/geo/Obstacle.h"
#include "core/geo/SVObserver.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

class AzElInputViewControllerDelegate {
public:
    virtual ~AzElInputViewControllerDelegate() = default;
    virtual void azElInputViewControllerDidTouchBackground() = 0;
};

class AzElInputViewController : public platform::ViewController {
public:
    static constexpr const char* kClassName = "AzElInputViewController";
    static constexpr float kMaximumError = 5.0f;

    static std::shared_ptr<AzElInputViewController> initWithInputType(int inputType, bool forSun);
    // Text in the user's locale (comma or point) as a number; text that is no number reads 0.
    static float numberFromText(const std::string& text);

    int inputType() const { return inputType_; }
    bool isElevation() const { return inputType_ >= 2; }
    bool hasError() const { return inputType_ == 1 || inputType_ == 3; }
    float value() const { return value_; }
    void setValue(float v) { value_ = v; }
    float valueError() const { return valueError_; }
    void setValueError(float e);
    float pin2pinDistance() const { return pin2pinDistance_; }
    void setPin2pinDistance(float d) { pin2pinDistance_ = d; }
    void setObserver(std::shared_ptr<SVObserver> o) { observer_ = std::move(o); }
    void setObstacle(std::shared_ptr<Obstacle> o) { obstacle_ = std::move(o); }
    void setDelegate(std::weak_ptr<AzElInputViewControllerDelegate> d) { delegate_ = std::move(d); }
    float apparentHeight() const { return apparentHeight_; }

    KTTextFieldWithUnits* valueField() const { return valueField_.get(); }
    KTTextFieldWithUnits* errorField() const { return errorField_.get(); }
    KTTextFieldWithUnits* heightField() const { return heightField_.get(); }
    platform::Label* pinToPinLabel() const { return pinToPinLabel_.get(); }

    void layoutViews();
    void setFirstResponder();
    platform::Rect lastTextFieldFrame() const;
    float calculateHeightAboveTerrain() const;
    float calculateElevation() const;
    void updateValueText();
    void updateValueErrorText();
    void updateHeightText();
    void valueEditingChanged();
    void valueErrorEditingChanged();
    void heightEditingChanged();
    void heightDidEnter();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

protected:
    AzElInputViewController(int inputType, bool forSun) : inputType_(inputType), forSun_(forSun) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::string heightUnit() const;
    int inputType_;
    bool forSun_;
    float value_ = 0, valueError_ = 0, pin2pinDistance_ = 0, apparentHeight_ = 0;
    std::shared_ptr<SVObserver> observer_;
    std::shared_ptr<Obstacle> obstacle_;
    std::weak_ptr<AzElInputViewControllerDelegate> delegate_;
    std::shared_ptr<platform::Label> valueLabel_, errorLabel_, heightLabel_, pinToPinLabel_;
    std::shared_ptr<KTTextFieldWithUnits> valueField_, errorField_, heightField_;
    GeodeticCalculator calculator_;
    bool updating_ = false;
};

}  // namespace skyvela
