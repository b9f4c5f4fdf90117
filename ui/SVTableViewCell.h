#pragma once
// The application's table cell: its own title and detail labels in three styles (default,
// value1: title and a yellow value side by side, subtitle: title over a smaller line), an
// indicator image, a dark overlay while disabled, a yellow underline while active and
// hand-drawn separator lines in the table's separator colour.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace skyvela {

class SVTableView;
class SVTableViewCell;

class SVTableViewCellDelegate {
public:
    virtual ~SVTableViewCellDelegate() = default;
    virtual void tableViewCellTouchesBegan(SVTableViewCell& cell, const platform::TouchSet& touches,
                                           const platform::Event& event) {}
};

class SVTableViewCell : public platform::TableViewCell {
public:
    // Styles Default (0), Value1 (1) and Subtitle (3).
    static std::shared_ptr<SVTableViewCell> create(platform::TableViewCellStyle style,
                                                   const std::string& reuseIdentifier = {});

    platform::Label* textLabel() const { return textLabel_.get(); }
    // Only in cells created in the value1 or subtitle style.
    platform::Label* detailTextLabel() const { return detailTextLabel_.get(); }

    bool showDisclosureIndicator() const { return showDisclosureIndicator_; }
    void setShowDisclosureIndicator(bool show);
    bool disabled() const { return disabled_; }
    void setDisabled(bool disabled);
    bool active() const { return active_; }
    void setActive(bool active);
    bool hideSeparatorLine() const { return hideSeparatorLine_; }
    void setHideSeparatorLine(bool hide);
    bool drawRightLine() const { return drawRightLine_; }
    void setDrawRightLine(bool draw);
    platform::Color textColor() const { return textColor_; }
    void setTextColor(const platform::Color& color);
    platform::TableViewCellStyle cellStyle() const { return cellStyle_; }
    void setCellStyle(platform::TableViewCellStyle style);
    std::shared_ptr<SVTableViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVTableViewCellDelegate> d) { delegate_ = std::move(d); }
    bool hasTableIndex() const { return hasTableIndex_; }
    void setHasTableIndex(bool has) { hasTableIndex_ = has; setNeedsLayout(); }
    bool highlightTextWhenSelected() const { return highlightTextWhenSelected_; }
    void setHighlightTextWhenSelected(bool h) { highlightTextWhenSelected_ = h; }

    void setSelectedBackgroundColor(const platform::Color& color);
    void setAccessoryType(platform::TableViewCellAccessoryType type) override;
    using platform::TableViewCell::setSelected;
    void setSelected(bool selected, bool animated) override;
    // The nearest SVTableView above the cell.
    SVTableView* parentTableView() const;
    void updateTextLabels();
    void updateLabelColor();

    // The drawn parts (none while not needed).
    platform::View* overlayView() const { return overlay_.get(); }
    platform::View* separatorLine() const { return separatorLine_.get(); }
    platform::View* rightLine() const { return rightLine_.get(); }
    platform::View* activeLine() const { return activeLine_.get(); }

    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    SVTableViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
    void setUp() override;

private:
    std::shared_ptr<platform::Label> textLabel_, detailTextLabel_;
    bool showDisclosureIndicator_ = false;
    bool disabled_ = false;
    bool active_ = false;
    bool hideSeparatorLine_ = false;
    bool drawRightLine_ = false;
    platform::Color textColor_;
    platform::TableViewCellStyle cellStyle_;
    std::shared_ptr<platform::View> overlay_, separatorLine_, rightLine_, activeLine_;
    std::weak_ptr<SVTableViewCellDelegate> delegate_;
    bool hasTableIndex_ = false;
    bool highlightTextWhenSelected_ = true;
};

}  // namespace skyvela
