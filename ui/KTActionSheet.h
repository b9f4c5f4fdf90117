#pragma once
// A small action sheet: a titled panel of full-width buttons, each running a block, shown centred
// over a dimmed full-screen window above the application's own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace skyvela {

struct KTActionSheetButtonItem {
    enum Type : std::int32_t { Normal = 0, Cancel = 1, Destructive = 2 };
    std::function<void()> block;
    std::string title;
    std::int32_t type = Normal;
};

// The dimming window, one per sheet.
class KTActionBackground : public platform::Window {
public:
    static std::shared_ptr<KTActionBackground> create();
    void addToMainWindow(const std::shared_ptr<platform::View>& view);
    void reduceAlphaIfEmpty();
    void removeView(platform::View* view);
    // Turned with the screen: the sheets on it are placed again.
    void layoutSubviews() override;

protected:
    explicit KTActionBackground(platform::Rect frame) : platform::Window(frame), placedFor_(frame.size) {}
    void setUp() override;

private:
    platform::Size placedFor_;  // the sheets are placed for this size (their own animations aside)
};

class KTActionSheetButton : public platform::Button {
public:
    enum BorderStyle : std::int32_t { Square = 0, RoundedTop = 1, RoundedBottom = 2, Rounded = 3 };
    static std::shared_ptr<KTActionSheetButton> create(platform::Rect frame = {});

    std::int32_t borderStyle = Square;
    std::int32_t type = KTActionSheetButtonItem::Normal;

    void setHighlighted(bool h) override;
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit KTActionSheetButton(platform::Rect frame) : platform::Button(platform::ButtonType::Custom, frame) {}
    void setUp() override;
};

class KTActionSheet : public platform::View {
public:
    static std::shared_ptr<KTActionSheet> create(std::optional<std::string> title = std::nullopt);

    void addButtonWithTitle(const std::string& title, std::function<void()> block);
    // A negative index appends.
    void addButtonWithTitle(const std::string& title, long index, std::function<void()> block);
    void setDestructiveButtonWithTitle(const std::string& title, std::function<void()> block);
    void setCancelButtonWithTitle(const std::string& title, std::function<void()> block);
    long buttonCount() const { return static_cast<long>(normalButtons_.size()); }

    // The view is not used: the sheet always shows in its own window.
    void showInView(platform::View* view);
    void dismissWithClickedButtonIndex(long index, bool animated);
    void buttonClicked(platform::Button& button);

    const std::vector<KTActionSheetButtonItem>& buttonItems() const { return buttonItems_; }
    KTActionBackground* backgroundView() const { return background_.get(); }
    platform::Label* titleLabel() const { return titleLabel_.get(); }
    // Centred across `area`, 26 points from its sides.
    void placeIn(const platform::Rect& area);

protected:
    KTActionSheet(platform::Rect frame, std::optional<std::string> title)
        : platform::View(frame), title_(std::move(title)) {}

private:
    std::optional<std::string> title_;
    std::vector<KTActionSheetButtonItem> buttonItems_, normalButtons_;
    std::optional<KTActionSheetButtonItem> cancelButton_, destructiveButton_;
    std::shared_ptr<KTActionBackground> background_;
    std::shared_ptr<platform::Label> titleLabel_;
    double panelHeight_ = 0;

    friend std::shared_ptr<KTActionSheet> makeActionSheet(std::optional<std::string>);
};

}  // namespace skyvela
