#pragma once
// What the detail screens ask of the main menu (the first screen of the root navigation stack):
// to select one of its sections.

namespace skyvela {

class MenuSectionSelectable {
public:
    virtual ~MenuSectionSelectable() = default;
    virtual void setSelectedSectionIndex(unsigned long index) = 0;
};

}  // namespace skyvela
