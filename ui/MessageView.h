#pragma once
// The one way screens show a message: an alert with the caller's (already localized) texts and
// an OK button; optionally a Settings button that opens the application's settings page; and the
// store's error alert. Nothing appears when no presenting controller is given. A message that
// stands in a screen instead of its content (no place to compute for) is a centred label.
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

struct MessageView {
    static void showMessageWithTitle(const std::string& title, const std::string& message,
                                     platform::ViewController* navigationController);
    static void showMessageWithSettingsOptionWithTitle(const std::string& title, const std::string& message,
                                                       platform::ViewController* navigationController);
    // The message is `messageFormat` with the error's description where its one %@ stands.
    static void showDatabaseErrorViewWithMessage(const std::string& messageFormat, const platform::Error& error,
                                                 platform::ViewController* navigationController);
    // White 15-point text, centred over as many lines as it takes, on no background.
    static std::shared_ptr<platform::Label> inScreenMessageLabel(const std::string& text);
};

}  // namespace skyvela
