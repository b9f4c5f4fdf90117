#pragma once
// Share-sheet entry "send to the planner": the screen hands its place and date to the planner.
#include <memory>

#include "ui/CustomActivity.h"

namespace skyvela {

class CustomSendToPlannerActivity;

class CustomSendToPlannerActivityDelegate {
public:
    virtual ~CustomSendToPlannerActivityDelegate() = default;
    virtual void performSendToPlannerActivity(CustomSendToPlannerActivity& activity) = 0;
};

class CustomSendToPlannerActivity : public CustomActivity {
public:
    std::string activityTitle() const override;
    void performActivity() override;
    std::shared_ptr<CustomSendToPlannerActivityDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CustomSendToPlannerActivityDelegate> d) { delegate_ = std::move(d); }

protected:
    std::string typeSuffix() const override { return "sendToPlannerActivity"; }
    std::string imageName() const override { return "activityPlanner"; }

private:
    std::weak_ptr<CustomSendToPlannerActivityDelegate> delegate_;
};

}  // namespace skyvela
