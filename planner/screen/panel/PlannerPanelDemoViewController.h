#pragma once
// A small host for the planner's information panel until the planner screen exists: a fixed plan
// (red pin above Zermatt, a black pin on the Matterhorn's ridge, a summer evening's partial
// solar eclipse) with the panel
// along the bottom edge. It answers the panel the way the planner will: layer buttons switch their
// layer, a long-pressed time moves the plan there, the moon image jumps between phases.
#include <memory>

#include "planner/model/PlannerManagerDelegate.h"
#include "planner/screen/panel/PlannerInfoPanel.h"
#include "ui/DetailViewController.h"

namespace skyvela {

class PlannerManager;

class PlannerPanelDemoViewController : public DetailViewController,
                                       public PlannerInfoPanelDelegate,
                                       public PlannerManagerDelegate {
public:
    static constexpr const char* kClassName = "PlannerPanelDemoViewController";
    static std::shared_ptr<PlannerPanelDemoViewController> create() {
        return platform::makeShared<PlannerPanelDemoViewController>();
    }
    ~PlannerPanelDemoViewController() override;

    const std::shared_ptr<PlannerInfoPanel>& panel() const { return panel_; }
    const std::shared_ptr<PlannerManager>& plannerManager() const { return manager_; }
    // Refreshes every page from the model.
    void refreshPanel();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    // The model's jumps (next or previous moon phase) move the plan.
    void didJumpToTimeInterval(std::int64_t seconds) override;

    void plannerInfoPanelDidTapShadowButton(PlannerInfoPanel&, InfoPanelButton& button) override;
    void plannerInfoPanelDidTapObstacleButton(PlannerInfoPanel&, InfoPanelButton& button) override;
    void plannerInfoPanelDidTapTwilightsButton(PlannerInfoPanel&, InfoPanelButton& button) override;
    void plannerInfoPanelDidTapSunMoonButton(PlannerInfoPanel&, InfoPanelButton& button) override;
    void plannerInfoPanelDidTapMilkyWayButton(PlannerInfoPanel&, InfoPanelButton& button) override;
    void plannerInfoPanelDidTapMoonImage(PlannerInfoPanel&, std::int32_t tapCount) override;
    void plannerInfoPanelDidTapOnMjd(PlannerInfoPanel&, double mjd, bool useSeconds) override;
    void plannerInfoPanelDidTapEclipseButton(PlannerInfoPanel&, InfoPanelButton& button) override;
    void plannerInfoPanelEclipseDrawingClicked(PlannerInfoPanel&) override;

protected:
    PlannerPanelDemoViewController() = default;

private:
    std::shared_ptr<PlannerManager> manager_;
    std::shared_ptr<PlannerInfoPanel> panel_;
    bool showSun_ = true, showMoon_ = true;
};

}  // namespace skyvela
