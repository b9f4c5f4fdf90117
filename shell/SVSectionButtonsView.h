#pragma once
// One page of the main menu: a vertical scroll view of tiles in a grid of as many columns as fit
// (tiles at most 185 points wide, at least two per row), the last row filled with empty
// placeholder tiles, and the small logo above the content that shows when the page is pulled
// down. The page's tag is its section index.
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "shell/SVMenuButton.h"

namespace skyvela {

class SVSectionButtonsView : public platform::View {
public:
    // initWithMenuItems: the tiles of a section's layout entries ("Title", "ViewTitle", "Tag",
    // "Controller", "Image", "Url").
    static std::shared_ptr<SVSectionButtonsView> create(const platform::PlistArray& menuItems) {
        return platform::makeShared<SVSectionButtonsView>(menuItems);
    }
    static constexpr double kMaximumButtonWidth = 185;
    static constexpr double kButtonAspect = 0.87460815047022;  // 279 / 319

    platform::ScrollView* verticalScrollView() const { return verticalScrollView_.get(); }
    const std::vector<std::shared_ptr<SVMenuButton>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<SVMenuButton>>& dummyButtons() const { return dummyButtons_; }
    platform::ImageView* logoImageView() const { return logoImageView_.get(); }
    double originX() const { return originX_; }
    void setOriginX(double x) { originX_ = x; }

    // Calls `action` with the tile when a real tile is tapped (placeholders never).
    void addTarget(std::function<void(SVMenuButton&)> action);

    // The width of a tile with `count` tiles per row on a page `pageWidth` wide; tiles overlap
    // their neighbours by 2 points and reach 2 points beyond both sides.
    static double buttonWidthForButtonCount(int count, double pageWidth);
    double buttonWidthForButtonCount(int count) const { return buttonWidthForButtonCount(count, bounds().width()); }
    static int calculateButtonsPerRow(double pageWidth);
    int calculateButtonsPerRow() const { return calculateButtonsPerRow(bounds().width()); }

    // Hides every tile at once.
    void hideButtons();
    // The entrance animation: every tile, placeholders last, fades in over 0.4 s while caption
    // and icon settle, each starting 0.04 s after the one before.
    void animateButtons();

    void layoutSubviews() override;

protected:
    explicit SVSectionButtonsView(platform::PlistArray items) : View(platform::Rect{}), items_(std::move(items)) {}
    void setUp() override;

private:
    void createButtonsWithItems(const platform::PlistArray& items);
    platform::PlistArray items_;
    std::shared_ptr<platform::ScrollView> verticalScrollView_;
    std::vector<std::shared_ptr<SVMenuButton>> buttons_;
    std::vector<std::shared_ptr<SVMenuButton>> dummyButtons_;
    std::shared_ptr<platform::ImageView> logoImageView_;
    double originX_ = 0;
};

}  // namespace skyvela
