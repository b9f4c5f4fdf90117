/*
 * Builds the sketch of the two altitudes from a background image, two unit fields, labels and a
 * spinner, laid out at fixed positions. The view holds no altitudes and computes nothing: its
 * owner writes the texts through the accessors and setUnitsText(). Those pointers stay null until
 * setUp() has run initialize(), so setUp() must come before any other call. Only the spinner is
 * placed again on layout.
 */
#include "planner/screen/heights/HeightAboveHorizonPanelView.h"

#include "core/geo/ColorConstants.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

// Long translations shrink to fit instead of being cut. The scale limit is 10 / size, so text
// never drops below 10 points: a 15 point label may shrink to about 0.67 of its size, a 12 point
// one to about 0.83.
std::shared_ptr<platform::Label> makeLabel(platform::Rect frame, double size, platform::TextAlignment alignment,
                                           const std::string& text) {
    auto label = platform::Label::create(text, frame);
    label->setFont(platform::Font::systemFont(size));
    label->setTextColor(uiColor(ColorConstants::panelTextColor()));
    label->setTextAlignment(alignment);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(10.0 / size);
    label->setBackgroundColor(platform::Color::clearColor());
    return label;
}

std::shared_ptr<KTTextFieldWithUnits> makeField(platform::Rect frame) {
    auto field = KTTextFieldWithUnits::create(frame);
    field->setFontSize(12);
    field->valueField()->setFont(platform::Font::systemFont(12));
    field->valueField()->setTextAlignment(platform::TextAlignment::Center);
    field->valueField()->setTextColor(uiColor(ColorConstants::panelTextColor()));
    field->valueField()->setKeyboardType(platform::KeyboardType::NumberPad);
    field->valueField()->setRightView(nullptr);
    field->units()->setFont(platform::Font::systemFont(12));
    field->units()->setTextAlignment(platform::TextAlignment::Center);
    field->units()->setTextColor(uiColor(ColorConstants::panelTextColor()));
    // Start values only; the controller replaces them once it knows the altitudes and the unit.
    field->valueField()->setText("100");
    field->units()->setText("m");
    return field;
}

}  // namespace

std::shared_ptr<HeightAboveHorizonPanelView> HeightAboveHorizonPanelView::create(platform::Rect frame) {
    return platform::makeShared<HeightAboveHorizonPanelView>(frame);
}

void HeightAboveHorizonPanelView::setUp() {
    platform::View::setUp();
    initialize();
}

void HeightAboveHorizonPanelView::initialize() {
    auto image = platform::Image::named("heightAboveHorizon");
    background_ = platform::ImageView::create(image);
    // Without the image the background still gets the nominal panel size. It is added first, so
    // that the fields and labels lie on top of it.
    background_->setFrame({0, 0, image ? image->size().width : kWidth, image ? image->size().height : kHeight});
    addSubview(background_);
    altitudeTextField_ = makeField({186, 18, 82, 21});
    addSubview(altitudeTextField_);
    altitudeAtHorizonTextField_ = makeField({186, 80, 82, 21});
    addSubview(altitudeAtHorizonTextField_);
    pinToPinDistanceLabel_ = makeLabel({36, 105, 110, 14}, 15, platform::TextAlignment::Center, "Pin to pin distance");
    addSubview(pinToPinDistanceLabel_);
    seaLevelLabel_ = makeLabel({235, 116, 34, 12}, 15, platform::TextAlignment::Center, "0 m");
    addSubview(seaLevelLabel_);
    const double w = bounds().width();
    heightAboveHorizonLabel_ = makeLabel({0, 140, w, 20}, 17, platform::TextAlignment::Left, "Height above horizon (h): 0 m");
    addSubview(heightAboveHorizonLabel_);
    distanceToApparentHorizonLabel_ =
        makeLabel({0, 162, w, 14}, 12, platform::TextAlignment::Left, "Theorical distance visibility: 40 km");
    distanceToApparentHorizonLabel_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
    addSubview(distanceToApparentHorizonLabel_);
    spinner_ = platform::ActivityIndicatorView::create();
    spinner_->setHidden(true);
    addSubview(spinner_);
}

// Changes the captions only and converts no number, so the caller must rewrite the field values
// itself. The sea level is zero in either unit.
void HeightAboveHorizonPanelView::setUnitsText(const std::string& unit) {
    altitudeTextField_->units()->setText(unit);
    altitudeAtHorizonTextField_->units()->setText(unit);
    seaLevelLabel_->setText("0 " + unit);
}

void HeightAboveHorizonPanelView::startSpinner() {
    spinner_->startAnimating();
    spinner_->setHidden(false);
}

void HeightAboveHorizonPanelView::stopSpinner() {
    spinner_->stopAnimating();
    spinner_->setHidden(true);
}

void HeightAboveHorizonPanelView::layoutSubviews() {
    platform::View::layoutSubviews();
    // Centred here because the bounds can change after initialize().
    spinner_->setCenter({bounds().width() / 2, bounds().height() / 2});
}

}  // namespace skyvela
