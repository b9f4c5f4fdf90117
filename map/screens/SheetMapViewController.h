#pragma once
// The map tab of the location sheets (points of interest and plans): a map screen filling the
// sheet's content with the location's pin. The sheets derive their own tabs from it (the pin and
// what saving the map stores); this base refreshes the map after each layout (at once, after
// 0.4 s and after 0.6 s), ends the sheet's editing on a tap on the map and saves the map state
// whenever it disappears.
#include <string>

#include "map/screens/MapWithPlanViewController.h"
#include "ui/SheetViewController.h"

namespace skyvela {

class SheetMapViewController : public MapWithPlanViewController, public SheetMapTab {
public:
    static constexpr double kFirstRefreshDelay = 0.4;
    static constexpr double kSecondRefreshDelay = 0.6;
    ~SheetMapViewController() override;

    std::shared_ptr<platform::View> mapContainerView() override { return view(); }
    bool arePinsDraggable() override { return false; }
    // The sheet's region when it has one; else the map stays where it is.
    platform::CoordinateRegion getMapBounds() override;
    virtual std::string pinTitle() { return {}; }
    virtual std::string pinSubtitle();
    // true: the editing hint on the pin; false: the pin's usual position text.
    virtual void updatePinTitle(bool editing);
    void refreshMap() override { MapWithPlanViewController::refreshMap(); }
    void didTapOnMap() override;

    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

protected:
    SheetMapViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

}  // namespace skyvela
