#pragma once
// The share sheet: lists the activities that can handle the items (the application's own
// first, then the built-in ones not excluded) and a Cancel button; choosing one runs it and
// reports the outcome to the completion handler. A popover on a tablet when anchored.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/ui/Activity.h"
#include "platform/ui/ViewController.h"

namespace platform {

class ActivityViewController : public ViewController {
public:
    // (activity type or none when cancelled, completed, returned items, error)
    using Completion = std::function<void(std::optional<std::string>, bool, const std::vector<ActivityItem>&,
                                          const std::optional<Error>&)>;

    static std::shared_ptr<ActivityViewController> create(std::vector<ActivityItem> items,
                                                          std::vector<std::shared_ptr<Activity>> applicationActivities = {});

    const std::vector<ActivityItem>& activityItems() const { return items_; }
    void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
    const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
    void setCompletionWithItemsHandler(Completion c) { completion_ = std::move(c); }
    // The activities shown, in order.
    std::vector<std::shared_ptr<Activity>> availableActivities() const;
    // What a tap on an activity's row does.
    void chooseActivity(const std::shared_ptr<Activity>& activity);
    void cancel();

    // Internal: an activity reports its end.
    void activityFinished(Activity& activity, bool completed);

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    ActivityViewController(std::vector<ActivityItem> items, std::vector<std::shared_ptr<Activity>> activities);
    void setUp() override;

private:
    void finish(std::optional<std::string> type, bool completed);
    std::vector<ActivityItem> items_;
    std::vector<std::shared_ptr<Activity>> appActivities_, builtIn_;
    std::vector<std::string> excluded_;
    Completion completion_;
    std::shared_ptr<Activity> running_;
    std::shared_ptr<View> box_;
    std::vector<std::shared_ptr<View>> rows_;
    bool done_ = false;
};

}  // namespace platform
