#pragma once
// The sun and moon size tool: from how far a subject of a given size standing at the black pin
// must be shot for the sun (or the moon) to look as large as the subject. It draws a grey ring of
// that radius around the black pin; the user sets the subject size or the shooting distance on
// the bar. Without a black pin the bar is disabled with a message. Not saved with plans.
#include <memory>
#include <vector>

#include "planner/calculators/MapCalculator.h"
#include "planner/calculators/MapCalculatorView.h"
#include "planner/calculators/SunMoonSizeModel.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class PlannerManagerSwiftStub;

class SunMoonMapCalculatorView : public MapCalculatorView {
public:
    static constexpr double bearingStep = 6;  // degrees between two points of the ring
    static constexpr int kRingPoints = 61;    // 60 bearings and the first point again

    static std::shared_ptr<SunMoonMapCalculatorView> create(std::shared_ptr<MapView> mapView) {
        return platform::makeShared<SunMoonMapCalculatorView>(std::move(mapView));
    }

    const std::shared_ptr<MapView>& mapView() const { return mapView_; }
    float shootingDistance() const { return shootingDistance_; }
    void setShootingDistance(float metres) { shootingDistance_ = metres; }
    platform::LocationCoordinate2D blackPinLocation() const { return blackPinLocation_; }
    void setBlackPinLocation(platform::LocationCoordinate2D c) { blackPinLocation_ = c; }
    const std::vector<platform::LocationCoordinate2D>& points() const { return points_; }
    const platform::Color& lineColor() const { return lineColor_; }

    // The ring at the shooting distance around the black pin (while it is valid); asks for a redraw.
    void calculatePoints();
    void mapDidMove(MapView& mapView) override { setNeedsDisplay(); }
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit SunMoonMapCalculatorView(std::shared_ptr<MapView> mapView);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<MapView> mapView_;
    float shootingDistance_ = 0;
    std::vector<platform::LocationCoordinate2D> points_;
    platform::Color lineColor_;
    platform::LocationCoordinate2D blackPinLocation_ = platform::kLocationCoordinate2DInvalid;
};

class SunMoonMapCalculator : public MapCalculator, public CalculatorInputValueViewControllerDelegate {
public:
    enum ButtonId : long { BodyButton = 0, SizeButton = 1, DistanceButton = 2 };

    // The settings are not used: the tool keeps its state in its two settings keys only.
    static std::shared_ptr<SunMoonMapCalculator> initWithMapView(std::shared_ptr<MapView> mapView,
                                                                 std::shared_ptr<PlannerManagerSwiftStub> plannerManager,
                                                                 const std::optional<platform::Json>& settings);

    const std::shared_ptr<PlannerManagerSwiftStub>& plannerManager() const { return plannerManager_; }
    SunMoonSizeModel& model() { return model_; }
    const std::shared_ptr<MapView>& mapView() const { return mapView_; }
    bool isChangingSize() const { return isChangingSize_; }
    SunMoonMapCalculatorView* sunMoonView() const;

    void refreshBodyButton();
    void refreshSizeButton();
    void refreshDistanceButton();
    void refreshView();
    void showSizeInput();
    void showDistanceInput();
    // A length in the user's units with one decimal.
    static std::string lengthText(float metres);

    bool canTiltMap() override { return true; }
    std::shared_ptr<MapCalculatorBar> createCalculatorBar() override;
    std::shared_ptr<MapCalculatorView> createCalculatorView() override;
    void didTapBarButton(MapCalculatorButton& button) override;
    MapCalculatorType type() const override { return MapCalculatorType::SunMoonSize; }
    void mapDidMove(MapView* mapView) override;
    void didMoveBlackPin(MapPinView& pin) override;
    void didRemoveBlackPin() override;
    void didChangeTime() override;
    void didChangeDay() override;
    void saveDefaults() override;

    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& inputViewController) override;

protected:
    SunMoonMapCalculator(std::shared_ptr<MapView> mapView, std::shared_ptr<PlannerManagerSwiftStub> plannerManager);
    friend class MapCalculator;

private:
    void updateBlackPinLocation(platform::LocationCoordinate2D location);

    std::shared_ptr<PlannerManagerSwiftStub> plannerManager_;
    SunMoonSizeModel model_;
    std::shared_ptr<MapView> mapView_;
    bool isChangingSize_ = false;
};

}  // namespace skyvela
