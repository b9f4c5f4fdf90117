#pragma once
// Spinning wheels of rows, one per component: a finger drags a wheel, which settles on the
// row nearest the middle band and reports it; a tap on a row above or below turns to it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

namespace platform {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& pv) = 0;
    virtual int pickerViewNumberOfRowsInComponent(PickerView& pv, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> pickerViewTitleForRowForComponent(PickerView& pv, int row, int component) {
        return std::nullopt;
    }
    // A view of one's own for a row; none: the title is drawn.
    virtual std::shared_ptr<View> pickerViewViewForRowForComponentReusingView(PickerView& pv, int row, int component,
                                                                                std::shared_ptr<View> reusing) {
        return nullptr;
    }
    virtual std::optional<double> pickerViewWidthForComponent(PickerView& pv, int component) { return std::nullopt; }
    virtual std::optional<double> pickerViewRowHeightForComponent(PickerView& pv, int component) { return std::nullopt; }
    virtual void pickerViewDidSelectRowInComponent(PickerView& pv, int row, int component) {}
};

class PickerView : public View {
public:
    static std::shared_ptr<PickerView> create(Rect frame = {0, 0, 320, 216}) { return makeShared<PickerView>(frame); }

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> d) { dataSource_ = std::move(d); reloadAllComponents(); }
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> d) { delegate_ = std::move(d); reloadAllComponents(); }

    int numberOfComponents() const { return static_cast<int>(wheels_.size()); }
    int numberOfRowsInComponent(int component) const;
    void reloadAllComponents();
    void reloadComponent(int component);
    // From code: the delegate is not told.
    void selectRow(int row, int component, bool animated);
    int selectedRowInComponent(int component) const;
    Size rowSizeForComponent(int component) const;
    // The column of a component within the bounds.
    Rect rectForComponent(int component) const;
    // A row's centre in this view's coordinates (where a finger would touch it).
    Point pointForRow(int row, int component) const;
    Font font() const { return font_; }
    void setFont(const Font& f) { font_ = f; setNeedsDisplay(); }
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; setNeedsDisplay(); }

    void layoutSubviews() override;
    // The mouse wheel turns the wheel under the pointer a row a notch (turned away: up to the
    // row before), as a finger's turn would, telling the delegate.
    bool scrollWheel(Point p, double dx, double dy) override;
    std::optional<Rect> rectForText(const std::string& t) const override;
    void draw(GraphicsContext& ctx, const Rect& rect) override;

protected:
    explicit PickerView(Rect frame) : View(frame) {}
    void setUp() override;

private:
    struct Wheel {
        int rows = 0;
        double offset = 0;  // in rows: the row at the middle band, fractional while moving
        double width = 0, rowHeight = 32;
        int selected = 0;
        std::vector<std::shared_ptr<View>> rowViews;
    };
    void handlePan(PanGestureRecognizer& pan);
    void handleTap(TapGestureRecognizer& tap);
    int componentAt(Point p) const;
    void settle(int component, double targetRow, bool notify);
    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<Wheel> wheels_;
    int dragging_ = -1;
    double wheelRemainder_ = 0;  // part notches of a fine wheel, not yet a row
    double dragStartOffset_ = 0;
    Font font_ = Font::systemFont(21);
    Color textColor_ = Color::labelColor();
};

}  // namespace platform
