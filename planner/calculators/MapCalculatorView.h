#pragma once
// The transparent view a map tool draws in, laid over the planner's map. It takes touches only on
// its visible subviews (handles, labels): every other touch reaches the map beneath it.
#include <memory>

#include "platform/ui/View.h"

namespace skyvela {

class MapView;

class MapCalculatorView : public platform::View {
public:
    static std::shared_ptr<MapCalculatorView> create(platform::Rect frame = {});

    // Band at the top the tool keeps free (under the status bar while the map is expanded).
    double topSafeArea() const { return topSafeArea_; }
    void setTopSafeArea(double v) { topSafeArea_ = v; }
    // Band at the bottom the tool keeps free; set by the host.
    double bottomSafeArea() const { return bottomSafeArea_; }
    void setBottomSafeArea(double v) { bottomSafeArea_ = v; }
    bool isMapExpanded() const { return isMapExpanded_; }
    void setIsMapExpanded(bool expanded);
    // The key window's top inset while expanded (10 when that is 0), else 0.
    void updateTopSafeArea();

    // The refresh after a map move; the base does nothing.
    virtual void mapDidMove(MapView& mapView) {}

    bool pointInside(platform::Point p, const platform::Event* event) const override;

protected:
    explicit MapCalculatorView(platform::Rect frame) : View(frame) {}
    void setUp() override;
    // The set-up run at creation: clear background, flexible width and height.
    virtual void setUpView();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    double topSafeArea_ = 0;
    double bottomSafeArea_ = 0;
    bool isMapExpanded_ = false;
};

}  // namespace skyvela
