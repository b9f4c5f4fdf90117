#pragma once
// The row of every calculator results table: the title at the left, the value right-aligned 15
// points from the right edge (a short value sits in a 50-point column so that the values of a
// table line up), and a thin grey separator drawn under the row.
#include <memory>
#include <string>

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace skyvela {

class CalculatorTableCell : public platform::TableViewCell {
public:
    static std::shared_ptr<CalculatorTableCell> create(platform::TableViewCellStyle style,
                                                       const std::string& reuseIdentifier) {
        return platform::makeShared<CalculatorTableCell>(style, reuseIdentifier);
    }

    // A row of the results of a calculator with a free variable (exposure, time-lapse), reused from
    // the table: the free variable's row (0) in bold, values in yellow, both shrinking to fit.
    static std::shared_ptr<CalculatorTableCell> freeVariableResult(platform::TableView& table, int row,
                                                                   const std::string& title, const std::string& value);

    bool drawSeparatorLine() const { return drawSeparatorLine_; }
    void setDrawSeparatorLine(bool draw);

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    CalculatorTableCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
        : platform::TableViewCell(style, std::move(reuseIdentifier)) {}
    void setUp() override;

private:
    platform::EdgeInsets clearSides() const;
    bool drawSeparatorLine_ = true;
};

}  // namespace skyvela
