#pragma once
// The field-of-view tool's view over the map: from the red pin it leaves the camera's horizontal
// angle of view clear and shades the rest, draws the sector's edges and dashed axis, marks the
// focus distance with an arc and a label, and carries three drag handles (the edges change the
// angle of view, the centre turns the sector). Every drag step is reported to the delegate.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "planner/calculators/MapCalculatorView.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/Fov.h"
#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

namespace platform {
class GestureRecognizer;
class GraphicsContext;
}  // namespace platform

namespace skyvela {

class PlannerManagerSwiftStub;

class FovMapCalculatorViewDelegate {
public:
    virtual ~FovMapCalculatorViewDelegate() = default;
    virtual void didChangeFovWithFov(Fov& fov) = 0;
};

// A 50 x 50 drag handle with its icon centred.
class FovHandle : public platform::View {
public:
    static constexpr double kSize = 50;
    static std::shared_ptr<FovHandle> create();
    platform::ImageView* imageView() const { return imageView_.get(); }
    void layoutSubviews() override;

protected:
    FovHandle() : View({0, 0, kSize, kSize}) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::ImageView> imageView_;
};

class FovMapCalculatorView : public MapCalculatorView {
public:
    static constexpr double kRadiusMeters = 500000;
    // The narrowest sector a drag can leave (degrees): the lens it stands for stays finite.
    static constexpr float kMinimumAngleOfView = 0.1f;
    static bool isCollapsed(double angleOfView) { return !(angleOfView > kMinimumAngleOfView * 1.01); }
    static std::shared_ptr<FovMapCalculatorView> create(platform::Rect frame = {});

    const std::shared_ptr<Fov>& fov() const { return fov_; }
    // Stores the model and places the focus mark.
    virtual void setFov(std::shared_ptr<Fov> fov);
    const std::shared_ptr<MapView>& mapView() const { return mapView_; }
    void setMapView(std::shared_ptr<MapView> m) { mapView_ = std::move(m); }
    const std::shared_ptr<PlannerManagerSwiftStub>& plannerManager() const { return plannerManager_; }
    void setPlannerManager(std::shared_ptr<PlannerManagerSwiftStub> p) { plannerManager_ = std::move(p); }
    FovHandle* leftHandle() const { return leftHandle_.get(); }
    FovHandle* rightHandle() const { return rightHandle_.get(); }
    FovHandle* centerHandle() const { return centerHandle_.get(); }
    float currentAzimuth() const { return currentAzimuth_; }
    void setCurrentAzimuth(float a) { currentAzimuth_ = a; }
    const std::optional<platform::Point>& centerPoint() const { return centerPoint_; }
    double radius() const { return radius_; }
    float previousAngle() const { return previousAngle_; }
    double sectorStartAngle() const { return sectorStartAngle_; }
    double sectorEndAngle() const { return sectorEndAngle_; }
    double correctedSectorStartAngle() const { return correctedSectorStartAngle_; }
    double correctedSectorEndAngle() const { return correctedSectorEndAngle_; }
    const std::optional<platform::LocationCoordinate2D>& focusDistanceCoordinate() const { return focusDistanceCoordinate_; }
    bool lockFocalLength() const { return lockFocalLength_; }
    void setLockFocalLength(bool v) { lockFocalLength_ = v; }
    bool lockAzimuth() const { return lockAzimuth_; }
    void setLockAzimuth(bool v) { lockAzimuth_ = v; }
    std::shared_ptr<FovMapCalculatorViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FovMapCalculatorViewDelegate> d) { delegate_ = std::move(d); }
    static platform::Color sectorLinesColor();

    // Places the handles from the map's projection of the red pin.
    void layoutHandles();
    void placeHandle(FovHandle& handle, bool inside, bool isCenter, double angle);
    // The drag of any handle; `handle` is the dragged one, `location` the touch in this view.
    void handlePan(platform::GestureState state, FovHandle& handle, platform::Point location);

    // Liang–Barsky clip of a segment to 0..w x 0..h, ends truncated to whole points; none when
    // the segment misses the rectangle.
    static std::optional<std::pair<platform::Point, platform::Point>> clipSegmentToView(int x0, int y0, int x1, int y1,
                                                                                         int w, int h);
    // The clockwise screen angle in [0, 360) from the direction c -> q to the direction c -> p.
    static float angleAroundPoint(platform::Point p, platform::Point q, platform::Point c);
    // The ground point at `distance` metres from the red pin (toward the black pin when shown,
    // else east); none without a facade.
    std::optional<platform::LocationCoordinate2D> markCoordinateAtDistance(double distance) const;

    void mapDidMove(MapView& mapView) override { layoutHandles(); }
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

protected:
    explicit FovMapCalculatorView(platform::Rect frame) : MapCalculatorView(frame) {}
    void setUpView() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

    void drawFieldOfView(platform::GraphicsContext& ctx, bool drawEdges);
    void drawSectorEdges(platform::GraphicsContext& ctx);
    void drawDistanceMark(platform::GraphicsContext& ctx, const platform::Color& color,
                          const std::optional<std::string>& text, const std::shared_ptr<platform::Image>& icon,
                          bool labelAtLeftEdge, platform::LocationCoordinate2D coordinate, double lineWidth);
    void drawLabel(platform::GraphicsContext& ctx, double x, double y, bool useCenter, const std::string& text,
                   const std::shared_ptr<platform::Image>& icon, bool side, double angle, double distance);
    // A line from the centre toward a screen azimuth, clipped to the view.
    void drawRay(platform::GraphicsContext& ctx, double screenAzimuth, double lineWidth, double dash, double gap);
    bool isLaidOut() const { return bounds().size.width > 0 && bounds().size.height > 0; }

    CameraValuesFormatter formatter_;

private:
    std::shared_ptr<FovHandle> makeHandle();

    std::shared_ptr<Fov> fov_;
    std::shared_ptr<MapView> mapView_;
    std::shared_ptr<PlannerManagerSwiftStub> plannerManager_;
    std::shared_ptr<FovHandle> leftHandle_, rightHandle_, centerHandle_;
    float currentAzimuth_ = 0;
    std::optional<platform::Point> centerPoint_;
    double radius_ = 0;
    float previousAngle_ = 0;
    double sectorStartAngle_ = 0, sectorEndAngle_ = 0;
    double correctedSectorStartAngle_ = 0, correctedSectorEndAngle_ = 0;
    std::optional<platform::LocationCoordinate2D> focusDistanceCoordinate_;
    std::shared_ptr<platform::Image> focusDistanceImage_;
    std::weak_ptr<FovMapCalculatorViewDelegate> delegate_;
    bool lockFocalLength_ = false;
    bool lockAzimuth_ = false;
};

}  // namespace skyvela
