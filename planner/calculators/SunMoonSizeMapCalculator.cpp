#include "planner/calculators/SunMoonSizeMapCalculator.h"

#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/NSNumberWithDistanceUnit.h"
#include "map/MapView.h"
#include "map/pins/MapPinView.h"
#include "map/render/GeodesicCurveDrawer.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/CommonText.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::LocationCoordinate2D;

namespace {


bool sameLocation(LocationCoordinate2D a, LocationCoordinate2D b) { return a.latitude == b.latitude && a.longitude == b.longitude; }

}  // namespace

// --- View ----------------------------------------------------------------------------------------

SunMoonMapCalculatorView::SunMoonMapCalculatorView(std::shared_ptr<MapView> mapView)
    : MapCalculatorView(platform::Rect()),
      mapView_(std::move(mapView)),
      points_(kRingPoints, platform::kLocationCoordinate2DInvalid),
      lineColor_(167 / 255.0, 167 / 255.0, 167 / 255.0, 1) {}

void SunMoonMapCalculatorView::calculatePoints() {
    if (platform::locationCoordinate2DIsValid(blackPinLocation_)) {
        for (int i = 0; i < kRingPoints - 1; ++i)
            points_[static_cast<size_t>(i)] = LocationUtils::calculateDerivedPositionFromSource(
                blackPinLocation_, shootingDistance_, static_cast<float>(bearingStep * i));
        points_[kRingPoints - 1] = points_[0];
    }
    setNeedsDisplay();
}

void SunMoonMapCalculatorView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    MapCalculatorView::draw(ctx, rect);
    if (!mapView_ || !platform::locationCoordinate2DIsValid(blackPinLocation_)) return;
    GeodesicCurveDrawer::drawCircleWithContext(ctx, points_, *mapView_, lineColor_, bounds().width(), bounds().height());
}

// --- Tool ----------------------------------------------------------------------------------------

std::shared_ptr<SunMoonMapCalculator> SunMoonMapCalculator::initWithMapView(
    std::shared_ptr<MapView> mapView, std::shared_ptr<PlannerManagerSwiftStub> plannerManager,
    const std::optional<platform::Json>&) {
    auto tool = MapCalculator::make<SunMoonMapCalculator>(std::move(mapView), std::move(plannerManager));
    tool->model_.loadFromDefaults();
    tool->model_.calculateShootingDistance();
    tool->refreshView();
    return tool;
}

SunMoonMapCalculator::SunMoonMapCalculator(std::shared_ptr<MapView> mapView,
                                           std::shared_ptr<PlannerManagerSwiftStub> plannerManager)
    : plannerManager_(plannerManager), model_(std::move(plannerManager)), mapView_(std::move(mapView)) {}

SunMoonMapCalculatorView* SunMoonMapCalculator::sunMoonView() const {
    return static_cast<SunMoonMapCalculatorView*>(mapCalculatorView().get());
}

std::shared_ptr<MapCalculatorBar> SunMoonMapCalculator::createCalculatorBar() {
    auto bar = MapCalculatorBar::initWithButtons({
        MapCalculatorButton::create(BodyButton, "iconMapMoon"),
        MapCalculatorButton::create(SizeButton, "iconMapSize"),
        MapCalculatorButton::create(DistanceButton, "iconMapShootingDistance"),
    });
    bar->setDisableText(eph("map_tools_black_pin_disabled"));
    if (plannerManager_ && !plannerManager_->IsBlackPinVisible()) bar->setIsBarEnabled(false);
    return bar;
}

std::shared_ptr<MapCalculatorView> SunMoonMapCalculator::createCalculatorView() {
    return SunMoonMapCalculatorView::create(mapView_);
}

std::string SunMoonMapCalculator::lengthText(float metres) {
    const float value = DistanceUnitsManager::sharedInstance().currentUnits() != 0 ? metres * 3.28084f : metres;
    return NSNumberWithDistanceUnit::numberWithFloat(value).formattedValueWithNumberOfDecimals(1, 1);
}

void SunMoonMapCalculator::refreshBodyButton() {
    auto bar = mapCalculatorBar();
    auto b = bar ? bar->buttonWithId(BodyButton) : nullptr;
    if (!b) return;
    b->setImageWithNamed(model_.isSun() ? "iconMapSun" : "iconMapMoon");
    b->setValue(eph(model_.isSun() ? "body_sun" : "body_moon"));
}

void SunMoonMapCalculator::refreshSizeButton() {
    auto bar = mapCalculatorBar();
    if (auto b = bar ? bar->buttonWithId(SizeButton) : nullptr) b->setValue(lengthText(model_.size()));
}

void SunMoonMapCalculator::refreshDistanceButton() {
    auto bar = mapCalculatorBar();
    if (auto b = bar ? bar->buttonWithId(DistanceButton) : nullptr) b->setValue(lengthText(model_.shootingDistance()));
}

void SunMoonMapCalculator::refreshView() {
    if (!plannerManager_) return;
    auto* view = sunMoonView();
    if (view) {
        view->setShootingDistance(model_.shootingDistance());
        view->calculatePoints();
        updateBlackPinLocation(plannerManager_->IsBlackPinVisible() ? plannerManager_->blackPinCoordinate()
                                                                     : platform::kLocationCoordinate2DInvalid);
    }
    refreshBodyButton();
    refreshSizeButton();
    refreshDistanceButton();
}

void SunMoonMapCalculator::updateBlackPinLocation(LocationCoordinate2D location) {
    auto* view = sunMoonView();
    if (!view || sameLocation(view->blackPinLocation(), location)) return;
    view->setBlackPinLocation(location);
    view->calculatePoints();
}

void SunMoonMapCalculator::didTapBarButton(MapCalculatorButton& b) {
    switch (b.buttonId()) {
    case BodyButton:
        model_.toggleBody();
        refreshView();
        break;
    case SizeButton: showSizeInput(); break;
    default: showDistanceInput(); break;
    }
}

void SunMoonMapCalculator::showSizeInput() {
    auto input = DistanceInputViewController::create(eph(model_.isSun() ? "size_sun" : "size_moon"), model_.size());
    input->setDelegate(std::static_pointer_cast<SunMoonMapCalculator>(shared_from_this()));
    isChangingSize_ = true;
    presentFromBarButton(input, SizeButton);
}

void SunMoonMapCalculator::showDistanceInput() {
    auto input = DistanceInputViewController::create(platform::localizedString("shooting_distance", "Calculators"),
                                                     model_.shootingDistance());
    input->setUseMiles(true);
    input->setDelegate(std::static_pointer_cast<SunMoonMapCalculator>(shared_from_this()));
    isChangingSize_ = false;
    presentFromBarButton(input, DistanceButton);
}

void SunMoonMapCalculator::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& vc) {
    auto* input = dynamic_cast<DistanceInputViewController*>(&vc);
    if (!input) return;
    // The popover's negative value stands for infinity, which no subject size or ring can use.
    const float value = input->distance() >= 0 && std::isfinite(input->distance()) ? input->distance() : 0;
    if (isChangingSize_) model_.setSize(value);
    else model_.setShootingDistance(value);
    refreshView();
}

void SunMoonMapCalculator::mapDidMove(MapView* mapView) {
    if (mapView && sunMoonView()) sunMoonView()->setNeedsDisplay();
}

void SunMoonMapCalculator::didChangeTime() {
    model_.calculateShootingDistance();
    refreshDistanceButton();
    if (auto* view = sunMoonView()) {
        view->setShootingDistance(model_.shootingDistance());
        view->calculatePoints();
    }
}

void SunMoonMapCalculator::didChangeDay() {
    if (auto* view = sunMoonView()) {
        view->setShootingDistance(model_.shootingDistance());
        view->calculatePoints();
    }
}

void SunMoonMapCalculator::didMoveBlackPin(MapPinView& pin) {
    if (auto bar = mapCalculatorBar(); bar && !bar->isBarEnabled()) bar->setIsBarEnabled(true);
    updateBlackPinLocation(pin.getLocation());
}

void SunMoonMapCalculator::didRemoveBlackPin() {
    if (auto bar = mapCalculatorBar()) bar->setIsBarEnabled(false);
    updateBlackPinLocation(platform::kLocationCoordinate2DInvalid);
}

void SunMoonMapCalculator::saveDefaults() { model_.saveDefaults(); }

}  // namespace skyvela
