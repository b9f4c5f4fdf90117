#include "shell/NotBuiltViewController.h"

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

void NotBuiltViewController::loadView() {
    auto root = platform::View::create(ScreenSkyvela::appFrame());
    root->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    message_ = platform::Label::create(platform::localizedString("not_built_message", "Common"));
    message_->setTextColor(uiColor(ColorConstants::skyvelaLightGrayColor()));
    message_->setFont(platform::Font::systemFont(17));
    message_->setTextAlignment(platform::TextAlignment::Center);
    message_->setNumberOfLines(0);
    root->addSubview(message_);
    setView(root);
}

void NotBuiltViewController::viewDidLayoutSubviews() {
    DetailViewController::viewDidLayoutSubviews();
    const platform::Rect b = view()->bounds();
    const double width = b.width() - 40;
    const platform::Size fit = message_->sizeThatFits({width, b.height()});
    message_->setFrame({20, (b.height() - fit.height) / 2, width, fit.height});
}

}  // namespace skyvela
