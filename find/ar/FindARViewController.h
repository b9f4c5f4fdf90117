#pragma once
// The camera input of a direction: the sun and moon camera view reduced to one marker. A tap on
// the live picture makes the direction seen at that point (true azimuth and elevation) the target
// and moves the body's disc there; while calibrating the horizon the full view shows the real sun
// and moon and taps do nothing. The find screens read `bodyPosition` when it closes with Done.
#include <memory>
#include <optional>
#include <utility>

#include "ar/BodyInfoARViewController.h"

namespace skyvela {

class FindARViewController : public BodyInfoARViewController {
public:
    static constexpr const char* kClassName = "FindARViewController";

    static std::shared_ptr<FindARViewController> initWithLocation(std::optional<platform::Location> location, int body);

    const BodyPosition& bodyPosition() const { return bodyPosition_; }
    void setBodyPosition(BodyPosition p) { bodyPosition_ = p; }
    bool hasBodyPosition() const { return bodyPosition_.azimuth != kNoPosition; }
    // Stores the target and shows the body's disc there.
    void setBodyFindPosition(BodyPosition p);
    // The target at a point of the camera view; false (nothing changes) before the view is ready
    // or while calibrating.
    bool setTargetAtPoint(platform::Point point);

    void viewDidLoad() override;
    void createModels() override;
    void renderView() override;
    // Outside calibration only the grid's symbols are drawn.
    void placeLabels(ARLabelLayout& layout) override;
    void handleTap(platform::Point p, int taps) override;
    void setIsCalibrating(bool on) override;
    void recalculateBodyPositions() override;

protected:
    FindARViewController(std::optional<platform::Location> location, int body)
        : BodyInfoARViewController(std::move(location), body, false, std::nullopt) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    BodyPosition bodyPosition_;
    bool calibrating_ = false;
};

}  // namespace skyvela
