#pragma once
// Share-sheet entry "open in the browser": the address goes to the desktop's web browser.
#include <string>

#include "ui/CustomActivity.h"

namespace skyvela {

class CustomOpenInSafariActivity : public CustomActivity {
public:
    explicit CustomOpenInSafariActivity(std::string url = {}) : url_(std::move(url)) {}
    std::string activityTitle() const override;
    void performActivity() override;
    const std::string& url() const { return url_; }
    void setUrl(std::string u) { url_ = std::move(u); }

protected:
    std::string typeSuffix() const override { return "openInSafari"; }
    std::string imageName() const override { return "activitySafari"; }

private:
    std::string url_;
};

}  // namespace skyvela
