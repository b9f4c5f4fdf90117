#pragma once
// Told when the user picks a section on the main menu's section bar.
namespace skyvela {

class SVSectionMenuView;

class SVSectionMenuViewDelegate {
public:
    virtual ~SVSectionMenuViewDelegate() = default;
    virtual void svSectionMenuViewDidChangeSection(SVSectionMenuView& view, long section) = 0;
};

}  // namespace skyvela
