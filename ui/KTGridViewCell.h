#pragma once
// Cells of the grid view: the base (reuse identifier, address, selection colours), a label cell
// with optional edge lines, and an image cell with a spinner until its picture arrives.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace skyvela {

// The address of one grid cell. Note the argument order of make(): column, row, section.
struct KTGridIndexPath {
    unsigned long section = 0;
    unsigned long row = 0;
    unsigned long col = 0;

    static KTGridIndexPath make(unsigned long col, unsigned long row, unsigned long section) {
        return KTGridIndexPath{section, row, col};
    }
    bool operator==(const KTGridIndexPath& o) const {
        return section == o.section && row == o.row && col == o.col;
    }
    bool operator!=(const KTGridIndexPath& o) const { return !(*this == o); }
    // Shared by distinct paths (section 0, row 1, col 0 and section 0, row 0, col 10000);
    // equality decides.
    unsigned long hash() const { return section * 100000000ul + row * 10000ul + col; }
    std::string description() const;
};

struct KTGridIndexPathHash {
    std::size_t operator()(const KTGridIndexPath& p) const { return p.hash(); }
};

class KTGridViewCell : public platform::View {
public:
    static std::shared_ptr<KTGridViewCell> create(const std::string& reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const KTGridIndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const KTGridIndexPath& p) { indexPath_ = p; }
    bool selected() const { return selected_; }
    virtual void setSelected(bool selected);
    void setSelected(bool selected, bool animated) { setSelected(selected); }
    platform::Color normalBackgroundColor() const { return normalBackgroundColor_; }
    void setNormalBackgroundColor(const platform::Color& c);
    std::optional<platform::Color> selectedBackgroundColor() const { return selectedBackgroundColor_; }
    void setSelectedBackgroundColor(std::optional<platform::Color> c);
    bool isLastRow() const { return isLastRow_; }
    void setIsLastRow(bool v) { isLastRow_ = v; }
    bool isLastColumn() const { return isLastColumn_; }
    void setIsLastColumn(bool v) { isLastColumn_ = v; }

protected:
    explicit KTGridViewCell(std::string reuseIdentifier);
    void setUp() override;

private:
    void applyBackground();
    std::string reuseIdentifier_;
    KTGridIndexPath indexPath_;
    bool selected_ = false;
    platform::Color normalBackgroundColor_;
    std::optional<platform::Color> selectedBackgroundColor_;
    bool isLastRow_ = false, isLastColumn_ = false;
};

class KTGridViewLabelCell : public KTGridViewCell {
public:
    static std::shared_ptr<KTGridViewLabelCell> create(const std::string& reuseIdentifier);

    platform::Label* textLabel() const { return textLabel_.get(); }
    bool isHeader() const { return isHeader_; }
    void setIsHeader(bool header);
    platform::Color textColor() const { return textColor_; }
    void setTextColor(const platform::Color& c);
    platform::Color selectedTextColor() const { return selectedTextColor_; }
    void setSelectedTextColor(const platform::Color& c) { selectedTextColor_ = c; }
    std::optional<platform::Color> lineColor() const { return lineColor_; }
    void setLineColor(std::optional<platform::Color> c) { lineColor_ = c; setNeedsDisplay(); }
    bool drawTopLine = false, drawLeftLine = false, drawBottomLine = true, drawRightLine = true;

    void setSelected(bool selected) override;
    void setFrame(const platform::Rect& frame) override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit KTGridViewLabelCell(std::string reuseIdentifier) : KTGridViewCell(std::move(reuseIdentifier)) {}
    void setUp() override;

private:
    std::shared_ptr<platform::Label> textLabel_;
    bool isHeader_ = false;
    platform::Color textColor_;
    platform::Color selectedTextColor_ = platform::Color::whiteColor();
    std::optional<platform::Color> lineColor_;
};

class KTGridViewImageCell : public KTGridViewCell {
public:
    static std::shared_ptr<KTGridViewImageCell> create(const std::string& reuseIdentifier);

    platform::ImageView* imageView() const { return imageView_.get(); }
    platform::ActivityIndicatorView* spinner() const { return spinner_.get(); }
    std::int64_t imageIndex() const { return imageIndex_; }
    void setImageIndex(std::int64_t i) { imageIndex_ = i; }
    // A picture stops the spinner; none starts it again.
    void setImage(std::shared_ptr<platform::Image> image);
    std::shared_ptr<platform::Image> image() const { return imageView_->image(); }
    void recenterSpinner();
    void layoutSubviews() override;

protected:
    explicit KTGridViewImageCell(std::string reuseIdentifier) : KTGridViewCell(std::move(reuseIdentifier)) {}
    void setUp() override;

private:
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    std::int64_t imageIndex_ = -1;
};

}  // namespace skyvela
