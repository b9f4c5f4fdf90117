#pragma once
// What the main menu's view asks of its controller: the tiles of a section, and what to do when a
// tile is tapped or another section became current.
#include "platform/foundation/PropertyList.h"

namespace skyvela {

class SVMenuView;
class SVMenuButton;

class SVMenuViewDelegate {
public:
    virtual ~SVMenuViewDelegate() = default;
    // The layout entries of a section's tiles.
    virtual platform::PlistArray svMenuViewDelegateMenuDataForSectionId(SVMenuView& view, unsigned long section) = 0;
    virtual void svMenuViewDelegateDidTapOnButton(SVMenuView& view, SVMenuButton& button) = 0;
    virtual void svMenuViewDelegateDidChangeSection(SVMenuView& view, long section) = 0;
};

}  // namespace skyvela
