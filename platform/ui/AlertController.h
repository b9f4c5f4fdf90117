#pragma once
// A message with buttons: an alert in the middle of the screen (optionally with text fields)
// or an action sheet at the bottom (a popover on a tablet when anchored). A button dismisses
// the alert and then calls its action's handler.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace platform {

enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { Alert, ActionSheet };

class AlertAction {
public:
    using Handler = std::function<void(AlertAction&)>;
    static std::shared_ptr<AlertAction> create(std::string title, AlertActionStyle style, Handler handler = {}) {
        auto a = std::shared_ptr<AlertAction>(new AlertAction());
        a->title_ = std::move(title);
        a->style_ = style;
        a->handler_ = std::move(handler);
        return a;
    }
    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; if (onChange) onChange(); }
    void performHandler() { if (handler_) handler_(*this); }
    std::function<void()> onChange;

private:
    AlertAction() = default;
    std::string title_;
    AlertActionStyle style_ = AlertActionStyle::Default;
    Handler handler_;
    bool enabled_ = true;
};

class AlertController : public ViewController {
public:
    static std::shared_ptr<AlertController> create(std::optional<std::string> title, std::optional<std::string> message,
                                                   AlertControllerStyle style = AlertControllerStyle::Alert);

    const std::optional<std::string>& alertTitle() const { return alertTitle_; }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> m);
    AlertControllerStyle preferredStyle() const { return style_; }
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    void addAction(const std::shared_ptr<AlertAction>& action);
    std::shared_ptr<AlertAction> preferredAction() const { return preferred_; }
    void setPreferredAction(std::shared_ptr<AlertAction> a) { preferred_ = std::move(a); }
    // Alerts only: a text field, configured by `configure`.
    void addTextField(const std::function<void(TextField&)>& configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return fields_; }
    // The button showing an action (after the view loaded).
    Button* buttonForAction(const AlertAction* action) const;
    // What a tap on an action's button does: dismiss, then the handler.
    void selectAction(const std::shared_ptr<AlertAction>& action);

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style);
    void setUp() override;

private:
    std::vector<std::shared_ptr<AlertAction>> orderedActions() const;
    std::optional<std::string> alertTitle_, message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertAction> preferred_;
    std::vector<std::shared_ptr<TextField>> fields_;
    std::shared_ptr<View> box_, cancelBox_, header_;
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    std::vector<std::pair<std::shared_ptr<AlertAction>, std::shared_ptr<Button>>> buttons_;
    bool selecting_ = false;
};

}  // namespace platform
