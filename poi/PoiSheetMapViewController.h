#pragma once
// The map tab of a point sheet: the point as a marker with its category's image, or, while the
// point is created or edited, as a draggable red pin whose place is written into the point on
// save. The map opens and leaves its region under the points map's "pois_" keys.
#include <memory>

#include "map/screens/SheetMapViewController.h"
#include "shell/AbstractPoi.h"

namespace skyvela {

// What the point sheet asks of its map tab.
class PoiSheetMapTab {
public:
    virtual ~PoiSheetMapTab() = default;
    virtual void setIsEditing(bool editing) = 0;
    virtual void doSave() = 0;
    virtual void doCancel() = 0;
};

class PoiSheetMapViewController : public SheetMapViewController, public PoiSheetMapTab {
public:
    static std::shared_ptr<PoiSheetMapViewController> initWithPoi(std::shared_ptr<AbstractPoi> poi, bool isEditing) {
        return platform::makeShared<PoiSheetMapViewController>(std::move(poi), isEditing);
    }

    const std::shared_ptr<AbstractPoi>& poi() const { return poi_; }
    const std::shared_ptr<MapAnnotation>& marker() const { return marker_; }
    bool isEditing() const { return isEditing_; }
    MapPinView* pinView() const { return pinView_.get(); }

    void setIsEditing(bool editing) override;
    void doSave() override;
    void doCancel() override { setIsEditing(false); }

    platform::CoordinateRegion getMapBounds() override;
    void saveMapState() override;
    bool arePinsDraggable() override { return true; }
    platform::LocationCoordinate2D pinCoordinate() const;
    std::string pinTitle() override;
    std::string pinSubtitle() override;
    std::shared_ptr<platform::Image> pinImage() const;
    void updateLatLonAltLabel() override;
    void didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) override;
    std::optional<std::shared_ptr<MapMarkerInfo>> mapMarkerInfo(const std::any& data) override;

    void loadView() override;
    void viewDidLoad() override;

protected:
    PoiSheetMapViewController(std::shared_ptr<AbstractPoi> poi, bool isEditing) : poi_(std::move(poi)), isEditing_(isEditing) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<AbstractPoi> poi_;
    std::shared_ptr<MapAnnotation> marker_;
    bool isEditing_ = false;
};

}  // namespace skyvela
