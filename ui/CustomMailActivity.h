#pragma once
// Share-sheet entry "mail with a screenshot": the screen composes the mail through its delegate
// (after the sheet has closed).
#include <memory>
#include <string>

#include "ui/CustomActivity.h"

namespace skyvela {

class CustomMailActivity;

class CustomMailActivityDelegate {
public:
    virtual ~CustomMailActivityDelegate() = default;
    virtual void performMailActivity(CustomMailActivity& activity) = 0;
};

class CustomMailActivity : public CustomActivity {
public:
    std::string activityTitle() const override { return title_; }
    void performActivity() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    std::shared_ptr<platform::Image> image() const { return image_; }
    void setImage(std::shared_ptr<platform::Image> i) { image_ = std::move(i); }
    std::shared_ptr<platform::Image> screenshot() const { return screenshot_; }
    void setScreenshot(std::shared_ptr<platform::Image> s) { screenshot_ = std::move(s); }
    std::shared_ptr<CustomMailActivityDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CustomMailActivityDelegate> d) { delegate_ = std::move(d); }

protected:
    std::string typeSuffix() const override { return "mailActivity"; }
    std::string imageName() const override { return "activityMail"; }

private:
    std::string title_;
    std::shared_ptr<platform::Image> image_, screenshot_;
    std::weak_ptr<CustomMailActivityDelegate> delegate_;
};

}  // namespace skyvela
