#pragma once
// One row of the eclipse list: date, body, the eclipse's type and its type at the red pin in
// four equal columns; the planner's own eclipse is drawn in yellow.
#include <memory>
#include <string>

#include "ui/SVTableViewCell.h"

namespace skyvela {

class EclipseTableViewCell : public SVTableViewCell {
public:
    static std::shared_ptr<EclipseTableViewCell> create(platform::TableViewCellStyle style,
                                                        const std::string& reuseIdentifier);

    // Left margin, gap between columns and right margin of the four columns.
    static constexpr double kSideMargin = 17;
    static constexpr double kColumnGap = 10;
    // The frame of column 0..3 in a width W: c = (W - 64) / 4 wide, at 17 + i (c + 10); with
    // three columns (no red pin) c = (W - 54) / 3.
    static platform::Rect columnFrame(double width, int column, double height, int columns = 4);
    // The same grid kept clear of left and right insets (the notch in landscape).
    static platform::Rect columnFrame(double width, int column, double height, const platform::EdgeInsets& sides,
                                      int columns = 4);

    platform::Label* dateLabel() const { return dateLabel_.get(); }
    platform::Label* bodyLabel() const { return bodyLabel_.get(); }
    platform::Label* eclipseTypeLabel() const { return eclipseTypeLabel_.get(); }
    platform::Label* eclipseTypeForRedPinLabel() const { return eclipseTypeForRedPinLabel_.get(); }

    std::shared_ptr<platform::Label> createDefaultLabelWithFontSize(double fontSize, double scaleFactor);
    bool cellSelected() const { return cellSelected_; }
    // Without a red pin the row has no fourth column.
    bool showsRedPinColumn() const { return showsRedPinColumn_; }
    void setShowsRedPinColumn(bool shows);
    void setCellSelected(bool selected);
    void layoutSubviews() override;

protected:
    EclipseTableViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
        : SVTableViewCell(style, reuseIdentifier) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> dateLabel_, bodyLabel_, eclipseTypeLabel_, eclipseTypeForRedPinLabel_;
    bool cellSelected_ = false;
    bool showsRedPinColumn_ = true;
};

}  // namespace skyvela
