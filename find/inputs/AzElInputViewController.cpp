#include "find/inputs/AzElInputViewController.h"

#include <cmath>
#include <cstdlib>

#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/PinLocation.h"
#include "find/FindAnalytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/NavigationBar.h"
#include "ui/DevicePlatform.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

constexpr float kFeetPerMetre = 3.28084f;
constexpr double kRadians = 3.14159265358979323846 / 180.0;

// The panel's view: a touch outside the fields tells the parent.
class AzElInputView : public platform::View {
public:
    explicit AzElInputView(platform::Rect frame) : platform::View(frame) {}
    std::function<void()> onBackgroundTouch;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override {
        platform::View::touchesBegan(touches, event);
        if (onBackgroundTouch) onBackgroundTouch();
    }
};

std::shared_ptr<platform::Label> makeLabel(double size, int lines = 1) {
    auto l = platform::Label::create();
    l->setFont(platform::Font::systemFont(size));
    l->setMinimumScaleFactor(10.0 / size);
    l->setAdjustsFontSizeToFitWidth(true);
    l->setTextAlignment(platform::TextAlignment::Right);
    l->setTextColor(platform::Color::whiteColor());
    l->setNumberOfLines(lines);
    return l;
}

std::shared_ptr<KTTextFieldWithUnits> makeField(const std::string& unit) {
    auto f = KTTextFieldWithUnits::create();
    f->valueField()->setFont(platform::Font::systemFont(17));
    f->valueField()->setTextColor(platform::Color::whiteColor());
    f->valueField()->setTextAlignment(platform::TextAlignment::Left);
    f->valueField()->setKeyboardType(platform::KeyboardType::NumbersAndPunctuation);
    f->units()->setText(unit);
    f->units()->setFont(platform::Font::systemFont(17));
    f->units()->setTextAlignment(platform::TextAlignment::Center);
    f->units()->setTextColor(platform::Color::whiteColor());
    return f;
}

std::string number(double v, int maxFraction) { return pin_text::formatNumber(v, 0, maxFraction); }

}  // namespace

std::shared_ptr<AzElInputViewController> AzElInputViewController::initWithInputType(int inputType, bool forSun) {
    return platform::makeShared<AzElInputViewController>(inputType, forSun);
}

float AzElInputViewController::numberFromText(const std::string& text) {
    const std::string separator = platform::Locale::currentLocale().decimalSeparator();
    const bool foreign = !separator.empty() && separator != ".";
    std::string t;
    t.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (foreign && text.compare(i, separator.size(), separator) == 0) {
            t += '.';
            i += separator.size();
        } else {
            t += text[i++];
        }
    }
    // Whole text must be a number; anything else reads 0.
    const char* begin = t.c_str();
    while (*begin == ' ') ++begin;
    if (!*begin) return 0;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    while (end && *end == ' ') ++end;
    if (!end || *end || !std::isfinite(v)) return 0;
    return static_cast<float>(v);
}

void AzElInputViewController::setValueError(float e) {
    // A negative error would turn the band inside out (no minute matches): errors stay in 0...5.
    valueError_ = std::isfinite(e) ? std::clamp(e, 0.0f, kMaximumError) : 0.0f;
}

std::string AzElInputViewController::heightUnit() const {
    return platform::localizedString(DistanceUnitsManager::sharedInstance().currentUnits() == 1 ? "unit_abbr_ft" : "unit_abbr_m",
                                     "Common");
}

void AzElInputViewController::loadView() {
    platform::Size size = ScreenSkyvela::appFrame().size;
    if (navigationController()) size.height -= platform::NavigationBar::kHeight;
    auto root = std::make_shared<AzElInputView>(platform::Rect{0, 0, size.width, size.height});
    std::weak_ptr<AzElInputViewController> weak = sharedAs<AzElInputViewController>();
    root->onBackgroundTouch = [weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto d = s->delegate_.lock()) d->azElInputViewControllerDidTouchBackground();
    };
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    root->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    setView(root);
    valueLabel_ = makeLabel(17);
    valueLabel_->setText(platform::localizedString(isElevation() ? "ephemeris_elevation" : "ephemeris_azimuth", "Ephemeris"));
    valueField_ = makeField("°");
    root->addSubview(valueLabel_);
    root->addSubview(valueField_);
    valueField_->valueField()->addAction(platform::ControlEvents::EditingChanged, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->valueEditingChanged();
    });
    if (hasError()) {
        errorLabel_ = makeLabel(17);
        errorLabel_->setText(platform::localizedString("ephemeris_error", "Ephemeris") + " ±");
        errorField_ = makeField("°");
        root->addSubview(errorLabel_);
        root->addSubview(errorField_);
        errorField_->valueField()->addAction(platform::ControlEvents::EditingChanged, [weak](platform::Control&) {
            if (auto s = weak.lock()) s->valueErrorEditingChanged();
        });
    }
    if (inputType_ == 3) {
        heightLabel_ = makeLabel(17, 2);
        heightLabel_->setText(platform::localizedString(
            forSun_ ? "ephemeris_apparent_height_yellow_pin" : "ephemeris_apparent_height_blue_pin", "Ephemeris"));
        heightField_ = makeField(heightUnit());
        pinToPinLabel_ = makeLabel(15);
        pinToPinLabel_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
        root->addSubview(heightLabel_);
        root->addSubview(heightField_);
        root->addSubview(pinToPinLabel_);
        heightField_->valueField()->addAction(platform::ControlEvents::EditingChanged, [weak](platform::Control&) {
            if (auto s = weak.lock()) s->heightEditingChanged();
        });
        heightField_->valueField()->addAction(platform::ControlEvents::EditingDidBegin, [weak](platform::Control&) {
            if (auto s = weak.lock()) s->heightDidEnter();
        });
    }
}

void AzElInputViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    logFindScreenView(isElevation() ? "Find at azimuth&elevation: numeric input" : "Find at azimuth: numeric input");
    if (isElevation() && pinToPinLabel_) {
        const bool imperial = DistanceUnitsManager::sharedInstance().currentUnits() == 1;
        const float d = imperial ? pin2pinDistance_ * kFeetPerMetre : pin2pinDistance_;
        std::vector<platform::FormatArgument> args{number(d, 0), heightUnit()};
        pinToPinLabel_->setText(
            platform::StringFormatter::format(platform::localizedString("ephemeris_pin_to_pin_distance_x", "Ephemeris"), args)
                .value_or(""));
        apparentHeight_ = calculateHeightAboveTerrain();
    }
    updating_ = true;
    updateValueText();
    updateValueErrorText();
    updateHeightText();
    updating_ = false;
    layoutViews();
}

void AzElInputViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    updating_ = true;
    updateValueText();
    updating_ = false;
}

void AzElInputViewController::viewWillLayoutSubviews() {
    platform::ViewController::viewWillLayoutSubviews();
    layoutViews();
}

void AzElInputViewController::updateValueText() {
    if (valueField_) valueField_->valueField()->setText(number(value_, 2));
}

void AzElInputViewController::updateValueErrorText() {
    if (errorField_) errorField_->valueField()->setText(number(valueError_, 2));
}

void AzElInputViewController::updateHeightText() {
    if (!heightField_) return;
    const bool imperial = DistanceUnitsManager::sharedInstance().currentUnits() == 1;
    const float h = imperial ? apparentHeight_ * kFeetPerMetre : apparentHeight_;
    heightField_->valueField()->setText(h > 9999.0f ? "> 9999" : number(h, 1));
}

float AzElInputViewController::calculateHeightAboveTerrain() const {
    if (observer_ && obstacle_) {
        const double R = calculator_.calculateEarthRadiusForLatitude(observer_->coordinate().latitude);
        const double h1 = observer_->isAltitudeValid() ? observer_->totalAltitude() : 0.0;
        const double h2 = obstacle_->isAltitudeValid() ? obstacle_->totalAltitude() : 0.0;
        return static_cast<float>(
            calculator_.calculateHeightAboveTerrainWithPin2PinDistance(pin2pinDistance_, R, value_, h1, h2, nullptr));
    }
    return static_cast<float>(std::tan(value_ * kRadians) * pin2pinDistance_);
}

float AzElInputViewController::calculateElevation() const {
    if (observer_ && obstacle_) {
        const double R = calculator_.calculateEarthRadiusForLatitude(observer_->coordinate().latitude);
        const double h1 = observer_->isAltitudeValid() ? observer_->totalAltitude() : 0.0;
        const double h2 = obstacle_->isAltitudeValid() ? obstacle_->totalAltitude() : 0.0;
        return static_cast<float>(
            calculator_.calculateElevationAboveTerrainWithPin2PinDistance(pin2pinDistance_, R, apparentHeight_, h1, h2));
    }
    return static_cast<float>(std::atan2(apparentHeight_, pin2pinDistance_) / kRadians);
}

void AzElInputViewController::valueEditingChanged() {
    if (updating_ || !valueField_) return;
    value_ = numberFromText(valueField_->valueField()->text());
    const float limit = isElevation() ? 90.0f : 359.0f;
    updating_ = true;
    if (value_ > limit) {
        value_ = limit;
        updateValueText();
    }
    if (isElevation()) {
        apparentHeight_ = calculateHeightAboveTerrain();
        updateHeightText();
    }
    updating_ = false;
}

void AzElInputViewController::valueErrorEditingChanged() {
    if (updating_ || !errorField_) return;
    const float typed = numberFromText(errorField_->valueField()->text());
    setValueError(typed);
    if (valueError_ != typed) {
        updating_ = true;
        updateValueErrorText();
        updating_ = false;
    }
}

void AzElInputViewController::heightDidEnter() {
    if (heightField_ && heightField_->valueField()->text() == "> 9999") {
        heightField_->valueField()->setText("");
        heightEditingChanged();
    }
}

void AzElInputViewController::heightEditingChanged() {
    if (updating_ || !heightField_) return;
    const std::string text = heightField_->valueField()->text();
    if (text == "> 9999") return;
    const float typed = numberFromText(text);
    apparentHeight_ = DistanceUnitsManager::sharedInstance().currentUnits() == 1 ? typed * 0.3048f : typed;
    if (isElevation()) {
        value_ = calculateElevation();
        updating_ = true;
        updateValueText();
        updating_ = false;
    }
}

void AzElInputViewController::setFirstResponder() {
    if (valueField_) valueField_->valueField()->becomeFirstResponder();
}

platform::Rect AzElInputViewController::lastTextFieldFrame() const {
    if (inputType_ == 3 && pinToPinLabel_) {
        platform::Rect r = pinToPinLabel_->frame();
        r.origin.y -= 20;
        return r;
    }
    if (hasError() && errorLabel_) return errorLabel_->frame();
    return valueLabel_ ? valueLabel_->frame() : platform::Rect{};
}

void AzElInputViewController::layoutViews() {
    if (!isViewLoaded() || !valueLabel_) return;
    const double width = view()->bounds().size.width;
    const double t = platform::measureText("Ag", platform::Font::systemFont(17)).height;
    const bool heightGroup = inputType_ == 3;
    if (DevicePlatform::hasBigScreen() && !DevicePlatform::isPortrait()) {
        const double W = width - 40;
        const double f = heightGroup ? W * 200 / 663 : W * 80 / 221;
        const double g = heightGroup ? W * 190 / 663 : W * 80 / 221;
        const double h = W - f - g;
        const double ly = 30 + (42 - t) / 2;
        valueLabel_->setFrame({15, ly, f / 2 - 15, t});
        valueField_->setFrame({valueLabel_->frame().maxX() + 15, 30, f / 2, 42});
        double right = valueField_->frame().maxX();
        if (errorLabel_) {
            errorLabel_->setFrame({right + 15, ly, g / 2 - 30, t});
            errorField_->setFrame({errorLabel_->frame().maxX() + 15, 30, g / 2, 42});
            right = errorField_->frame().maxX();
        }
        if (heightGroup) {
            heightLabel_->setFrame({right + 15, 30 + (42 - 2 * t) / 2, h * 0.55 - 30, 2 * t});
            heightField_->setFrame({heightLabel_->frame().maxX() + 15, 30, h * 0.45, 42});
            right = heightField_->frame().maxX();
            pinToPinLabel_->setFrame({15, heightField_->frame().maxY() + 15, right - 15, 24});
        }
        const double off = (W + valueLabel_->frame().minX() - right) / 2 - 15;
        if (off > 0) {
            for (auto* v : std::initializer_list<platform::View*>{valueLabel_.get(), valueField_.get(), errorLabel_.get(),
                                                                  errorField_.get(), heightLabel_.get(), heightField_.get(),
                                                                  pinToPinLabel_.get()}) {
                if (!v) continue;
                platform::Rect r = v->frame();
                r.origin.x += off;
                v->setFrame(r);
            }
        }
        return;
    }
    const double d = heightGroup ? width / 2 - 10 : width / 2 - 40;
    valueLabel_->setFrame({15, 21 + (42 - t) / 2, d - 22.5, t});
    valueField_->setFrame({d + 7.5, 21, 140, 42});
    double rowY = 21;
    if (errorLabel_) {
        rowY = 84;
        errorLabel_->setFrame({15, 84 + (42 - t) / 2, d - 22.5, t});
        errorField_->setFrame({d + 7.5, 84, 140, 42});
    }
    if (heightGroup) {
        const double y = 63 + rowY;
        heightLabel_->setFrame({15, y + (42 - 2 * t) / 2, d - 22.5, 2 * t});
        heightField_->setFrame({d + 7.5, y, 140, 42});
        pinToPinLabel_->setFrame({15, y + 52.5, heightField_->frame().maxX() - 15, 24});
    }
}

}  // namespace skyvela
