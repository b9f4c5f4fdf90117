#pragma once
// The whole main menu screen: the logo and the section bar on top, and below them one page of
// tiles per section in a horizontally paging scroll view. While a page is dragged away it stays
// where it is and shrinks, recedes, tilts back and fades as the next page slides in; the section
// bar's colours and dot follow.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "shell/SVMenuViewDelegate.h"
#include "shell/SVSectionButtonsView.h"
#include "shell/SVSectionMenuView.h"

namespace skyvela {

// A 4 × 4 layer transform in the row-vector convention of 3-D layer transforms (m11 … m44),
// enough to describe the page transition and to flatten it to what a 2-D view can show.
struct MenuLayerTransform {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static MenuLayerTransform identity() { return {}; }
    // Each operation applies its step before the transform it is given, as the layer functions do.
    MenuLayerTransform scaled(double sx, double sy, double sz) const;
    MenuLayerTransform translated(double tx, double ty, double tz) const;
    MenuLayerTransform rotated(double radians, double x, double y, double z) const;
    double at(int row, int column) const { return m[static_cast<std::size_t>((row - 1) * 4 + column - 1)]; }
    // Where a point of the layer (relative to its centre) lands on screen, after the perspective divide.
    platform::Point project(platform::Point p) const;
    // The 2-D transform (about the centre) that best matches this one for a layer of `size`:
    // the mean of the projected top and bottom widths, and the projected height and middle.
    platform::AffineTransform flattened(platform::Size size) const;

    // The transform of a page dragged away by `percentage` (0…1) of the width.
    static MenuLayerTransform pageTransition(float percentage);
};

class SVMenuView : public platform::View, public platform::ScrollViewDelegate, public SVSectionMenuViewDelegate {
public:
    // initWithItems: the section titles.
    static std::shared_ptr<SVMenuView> create(const std::vector<std::string>& items) {
        return platform::makeShared<SVMenuView>(items);
    }
    static constexpr double kSectionBarWidth = 320;

    std::shared_ptr<SVMenuViewDelegate> delegate() const { return delegate_.lock(); }
    // Stores the delegate; a delegate makes the pages, one per section, asking it for the tiles.
    void setDelegate(std::weak_ptr<SVMenuViewDelegate> delegate);

    platform::ImageView* logo() const { return logo_.get(); }
    SVSectionMenuView* sectionMenu() const { return sectionMenu_.get(); }
    const std::vector<std::string>& items() const { return items_; }
    const std::vector<std::shared_ptr<SVSectionButtonsView>>& menus() const { return menus_; }
    SVSectionButtonsView* currentSectionMenu() const { return currentSectionMenu_.get(); }
    platform::ScrollView* horizontalScrollView() const { return horizontalScrollView_.get(); }
    // The current page's 3-D transform (identity while it rests).
    const MenuLayerTransform& currentPageTransform() const { return currentPageTransform_; }

    void setSelectedSectionIndex(long index) { setSelectedSectionIndex(index, false); }
    // Selects the section's label, makes its page current when none is yet, and scrolls to it.
    void setSelectedSectionIndex(long index, bool animated);
    // Settles after a scroll: the nearest page becomes current and the delegate is told.
    void processScrollEnd();
    long currentScrollPage() const;
    platform::Rect currentSectionMenuFrame() const;
    // Hides the current page's tiles at once (the argument is not used).
    void hideButtonsAnimated(bool animated);
    void animateButtons();

    void layoutSubviews() override;

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;
    void svSectionMenuViewDidChangeSection(SVSectionMenuView& view, long section) override;

protected:
    explicit SVMenuView(std::vector<std::string> items) : View(platform::Rect{}), items_(std::move(items)) {}
    void setUp() override;

private:
    std::shared_ptr<SVSectionButtonsView> createViewForSectionId(std::size_t index);
    void buttonTapped(SVMenuButton& button);
    void setPageTransform(SVSectionButtonsView& page, const MenuLayerTransform& t);

    std::weak_ptr<SVMenuViewDelegate> delegate_;
    std::shared_ptr<platform::ImageView> logo_;
    std::shared_ptr<SVSectionMenuView> sectionMenu_;
    std::vector<std::string> items_;
    std::vector<std::shared_ptr<SVSectionButtonsView>> menus_;
    std::shared_ptr<SVSectionButtonsView> currentSectionMenu_;
    std::shared_ptr<platform::ScrollView> horizontalScrollView_;
    MenuLayerTransform currentPageTransform_;
    bool isLayingOut_ = false;
};

}  // namespace skyvela
