#pragma once
// The rounded square button of the information panel's pages (layer toggles): an image on the
// menu-button grey, dimmed by a dark overlay while switched off. It stays tappable when dimmed;
// the panel reads buttonEnabled() to know the state.
#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace skyvela {

class InfoPanelButton : public platform::Button {
public:
    static constexpr long kDisabledViewTag = 100;
    static std::shared_ptr<InfoPanelButton> create(platform::Rect frame = {});

    bool buttonEnabled() const { return buttonEnabled_; }
    void setButtonEnabled(bool enabled);
    // The named image for the normal state; scaled to 0.85 on screens that are not big.
    void setImage(const std::string& imageName);
    const std::string& imageName() const { return imageName_; }
    const std::shared_ptr<platform::View>& disabledView() const { return disabledView_; }

protected:
    explicit InfoPanelButton(platform::Rect frame) : platform::Button(platform::ButtonType::Custom, frame) {}
    void setUp() override;

private:
    bool buttonEnabled_ = true;
    std::string imageName_;
    std::shared_ptr<platform::View> disabledView_;
};

}  // namespace skyvela
