#pragma once
// The planner's eclipse and meteor-shower layers: choosing an eclipse from the list, showing its
// circumstances in the panel and its path on the map (from the kept, downloaded or computed path
// file), its markers and article, the jump to its maximum; choosing a meteor shower in the
// calendar and jumping to its peak. Installed as the planner screen's eclipse layers.
#include <memory>
#include <optional>
#include <string>

#include "planner/screen/PlannerEclipseLayers.h"

namespace skyvela {

class AppleKMLParser;
class Eclipse;
class PlannerEclipsePathLoader;

class PlannerEclipseLayersController : public PlannerEclipseLayers {
public:
    explicit PlannerEclipseLayersController(PlannerViewController& controller);
    ~PlannerEclipseLayersController() override;
    // Makes every planner screen use these layers.
    static void install();

    void restoreVisibleLayers() override;
    void mapViewDidChangeProvider() override;
    void unload() override;
    std::optional<std::shared_ptr<MapMarkerInfo>> mapMarkerInfo(const std::any& data) override;
    bool didTapOnMarkerWithTag(const std::any& tag) override;
    void didTapEclipseButton(InfoPanelButton& button) override;
    void didTapMeteorShowerButton(InfoPanelButton& button) override;
    void eclipseDrawingClicked() override;
    void eclipseLayerChanged(bool presentedFromLayersScreen) override;
    void meteorShowerLayerChanged() override;

    void selectEclipse();
    void showEclipseInfo(const std::shared_ptr<Eclipse>& eclipse, bool changeDate);
    void showEclipseKmzFile(const std::string& path);
    void addEclipseLayerToMap();
    void removeEclipseInfo();
    void selectMeteorShower();
    void showMeteorShowerInfo(long meteorId, const std::string& name, long year, bool changeDate);
    void disableMeteorShowerInfo();

    const std::shared_ptr<AppleKMLParser>& kmlParser() const { return kmlParser_; }
    const std::shared_ptr<PlannerEclipsePathLoader>& pathLoader() const { return loader_; }

private:
    struct Bridge;
    std::shared_ptr<Eclipse> eclipseNamed(const std::string& name) const;
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<PlannerEclipsePathLoader> loader_;
    std::shared_ptr<AppleKMLParser> kmlParser_;
};

}  // namespace skyvela
