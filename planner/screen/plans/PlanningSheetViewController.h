#pragma once
// The sheet of one saved plan: name, date and time in the plan's own zone, map, photos and notes;
// edit, delete, share (mail with the plan's KMZ, calendar, coordinates, maps) and send to the
// planner. It also creates a plan: the list's save flow opens it on a plan that lives only in a
// scratch context until it is saved.
#include <memory>
#include <string>

#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Label.h"
#include "ui/CustomMailActivity.h"
#include "ui/CustomSendToPlannerActivity.h"
#include "ui/SheetViewController.h"

namespace skyvela {

class Planning;

class PlanningSheetViewController : public SheetViewController,
                                    public CustomMailActivityDelegate,
                                    public CustomSendToPlannerActivityDelegate {
public:
    static constexpr const char* kClassName = "PlanningSheetViewController";
    static std::shared_ptr<PlanningSheetViewController> create(std::shared_ptr<Planning> planning,
                                                               std::shared_ptr<SVManagedObjectContexts> contexts) {
        return platform::makeShared<PlanningSheetViewController>(std::move(planning), std::move(contexts));
    }

    const std::shared_ptr<Planning>& planning() const { return planning_; }
    platform::Label* dateLabel() const { return dateLabel_.get(); }
    platform::Label* timeLabel() const { return timeLabel_.get(); }
    // The file the share sheet attaches: "plan.kmz" in the caches folder.
    static std::string sharedKmzPath();

    std::vector<std::shared_ptr<SVTabBarItem>> tabBarItems() override;
    std::shared_ptr<DetailViewController> mapViewController() override;
    std::shared_ptr<GalleryImagesContainer> imageContainer() override;
    std::string imageEntityName() override { return "PlanningImage"; }
    std::string notesText() override;
    void setNotesText(const std::string& text) override;
    void setName(const std::string& name) override;
    bool validateValues() override;
    void saveData() override;
    void cancelData() override;
    void deleteData() override;
    void showActionSheet() override;
    void toggleViewState() override;
    void updateUI() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void performMailActivity(CustomMailActivity& activity) override;
    void performSendToPlannerActivity(CustomSendToPlannerActivity& activity) override;

protected:
    PlanningSheetViewController(std::shared_ptr<Planning> planning, std::shared_ptr<SVManagedObjectContexts> contexts);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void placeDateLabels();
    void tellMapEditing();
    void sendMail(bool withImages);

    std::shared_ptr<Planning> planning_;
    std::shared_ptr<platform::Label> dateLabel_, timeLabel_;
    std::shared_ptr<platform::Image> mailScreenshot_;
};

// What the plan sheet's map tab answers beyond a sheet map.
class PlanningSheetMapTab {
public:
    virtual ~PlanningSheetMapTab() = default;
    virtual void doSave() = 0;
    virtual void setIsEditing(bool editing) = 0;
};

}  // namespace skyvela
