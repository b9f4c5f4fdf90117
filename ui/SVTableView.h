#pragma once
// The application's plain table in the dark palette. A touch that ends where no visible cell is
// goes to the delegate's customTableViewDidTouchBackground when it answers it; value-style cells
// split the usable width by labelWidthPercentage (title) and the rest (value).
#include <memory>

#include "platform/ui/TableView.h"

namespace skyvela {

class SVTableView;
class SVTableViewSectionHeader;

// Implemented by a table's delegate (the same object as its TableViewDelegate).
class SVTableViewDelegate {
public:
    virtual ~SVTableViewDelegate() = default;
    // Returns false when not implemented: the touch then goes on to the table as usual.
    virtual bool customTableViewDidTouchBackground(SVTableView& table) { return false; }
};

class SVTableView : public platform::TableView {
public:
    static std::shared_ptr<SVTableView> create(platform::Rect frame = {});

    double labelWidthPercentage() const { return labelWidthPercentage_; }
    void setLabelWidthPercentage(double v) { labelWidthPercentage_ = v; }
    // A letter index stands over the table's right side: its cells keep their accessories and
    // texts clear of it.
    bool hasTableIndex() const { return hasTableIndex_; }
    void setHasTableIndex(bool has);

    // Scrolls so that the row stands about the middle, the list resting with a whole row at its
    // top edge (none cut there).
    void scrollToRowNearTheMiddle(const platform::IndexPath& path, bool animated);

    // A section header as wide as the table.
    std::shared_ptr<SVTableViewSectionHeader> tableViewSectionHeaderForHeight(float height);

    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    explicit SVTableView(platform::Rect frame) : platform::TableView(frame, platform::TableViewStyle::Plain) {}
    void setUp() override;

private:
    double labelWidthPercentage_ = 0.4;
    bool hasTableIndex_ = false;
};

}  // namespace skyvela
