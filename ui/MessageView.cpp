#include "ui/MessageView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/AlertController.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

namespace {

std::shared_ptr<platform::AlertController> alertWithOk(const std::string& title, const std::string& message) {
    auto alert = platform::AlertController::create(title, message, platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Cancel));
    return alert;
}

// The error's description put where the format's %@ stands; a format the formatter refuses
// (no %@, or other conversions) is shown with a plain replacement of its first %@, if any.
std::string databaseMessage(const std::string& format, const std::string& description) {
    if (auto text = platform::StringFormatter::format(format, {description})) return *text;
    std::string out = format;
    if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, description);
    return out;
}

}  // namespace

void MessageView::showMessageWithTitle(const std::string& title, const std::string& message,
                                       platform::ViewController* navigationController) {
    if (!navigationController) return;
    navigationController->presentViewController(alertWithOk(title, message), true);
}

void MessageView::showMessageWithSettingsOptionWithTitle(const std::string& title, const std::string& message,
                                                         platform::ViewController* navigationController) {
    if (!navigationController) return;
    auto alert = alertWithOk(title, message);
    alert->addAction(platform::AlertAction::create(common("settings_view_title"), platform::AlertActionStyle::Default,
                                                   [](platform::AlertAction&) { DevicePlatform::openSettings(); }));
    navigationController->presentViewController(alert, true);
}

void MessageView::showDatabaseErrorViewWithMessage(const std::string& messageFormat, const platform::Error& error,
                                                   platform::ViewController* navigationController) {
    if (!navigationController) return;
    navigationController->presentViewController(
        alertWithOk(common("database_error_title"), databaseMessage(messageFormat, error.localizedDescription)), true);
}

std::shared_ptr<platform::Label> MessageView::inScreenMessageLabel(const std::string& text) {
    auto label = platform::Label::create();
    label->setText(text);
    label->setFont(platform::Font::systemFont(15));
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace skyvela
