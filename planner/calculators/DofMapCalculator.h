#pragma once
// The planner's depth-of-field tool (type 3): the field-of-view tool with an aperture. It keeps a
// depth-of-field model of the same lens and focus distance and marks the near limit, the far
// limit and the hyperfocal distance on the sector; its focus may be the hyperfocal distance, which
// every change of lens, aperture or camera follows (a drag of the sector does not).
#include <memory>

#include "planner/calculators/DofMapCalculatorView.h"
#include "planner/calculators/FovMapCalculator.h"
#include "photo/Aperture.h"
#include "photo/Dof.h"

namespace skyvela {

extern const char* const kPlannerCalcAperture;  // float, f-number; 0 reads as f/8

class DofMapCalculator : public FovMapCalculator {
public:
    static constexpr float kDefaultFNumber = 8;

    static std::shared_ptr<DofMapCalculator> initWithMapView(std::shared_ptr<MapView> mapView,
                                                             std::shared_ptr<PlannerManagerSwiftStub> plannerManager,
                                                             std::shared_ptr<const SVManagedObjectContexts> contexts,
                                                             const std::optional<platform::Json>& settings);

    const std::shared_ptr<Dof>& dof() const { return dof_; }
    DofMapCalculatorView* dofView() const { return dynamic_cast<DofMapCalculatorView*>(mapCalculatorView().get()); }
    void setAperture(const Aperture& aperture);
    void refreshApertureButton();
    void showApertureInput(const std::shared_ptr<platform::View>& sender);

    std::shared_ptr<MapCalculatorView> createCalculatorView() override;
    void didTapBarButton(MapCalculatorButton& button) override;
    void didTapResultsButton(MapCalculatorResultsButton& button) override;
    MapCalculatorType type() const override { return MapCalculatorType::Dof; }
    platform::Json toJson() override;
    void saveDefaults() override;

    std::vector<std::shared_ptr<MapCalculatorButton>> makeBarButtons() override;
    void loadFromDefaults() override;
    void loadFromJson(const std::optional<platform::Json>& settings) override;
    void updateFovFromCamera() override;
    void changeFocalLength(float focalLength, float teleconverter1, float teleconverter2) override;
    void changeFocusDistance(float distance) override;
    void updateFocusDistance() override;
    void refreshCameraButtons() override;
    void refreshBar() override;
    void refreshView() override;
    bool canSelectHyperfocal() const override { return true; }
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override;
    void didChangeFovWithFov(Fov& fov) override;

protected:
    using FovMapCalculator::FovMapCalculator;
    friend class MapCalculator;

private:
    // The f-number to start from: the camera's fixed one, else the stored one, else f/8.
    float startingFNumber(float stored) const;
    void buildDof(float fnumber);
    void copyCameraIntoDof();

    std::shared_ptr<Dof> dof_;
};

}  // namespace skyvela
