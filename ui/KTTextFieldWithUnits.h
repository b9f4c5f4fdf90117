#pragma once
// A rounded box with a numeric value field on the left and a units label on the right,
// separated by a thin line; the outline turns yellow while the value is edited. A touch that
// ends anywhere on the box focuses the value field.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/KTTextField.h"

namespace skyvela {

class KTTextFieldWithUnits : public platform::View {
public:
    static std::shared_ptr<KTTextFieldWithUnits> create(platform::Rect frame = {});
    ~KTTextFieldWithUnits() override;

    const std::shared_ptr<KTTextField>& valueField() const { return valueField_; }
    void setValueField(std::shared_ptr<KTTextField> field);
    const std::shared_ptr<platform::Label>& units() const { return units_; }
    void setUnits(std::shared_ptr<platform::Label> label);
    bool isEditing() const { return isEditing_; }
    bool touchDown() const { return touchDown_; }

    // Bold value font of that size (shrinking to size - 4, not below 8) and units font of that
    // size (shrinking to 8 / size).
    void setFontSize(double size);
    // 45 points on a box wider than 150 points, else 30.
    double unitsWidth() const;

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

    // The outline of both boxes: the bounds' corners 1 point in, corner arcs of radius 3.
    static void addRoundedOutline(platform::GraphicsContext& ctx, const platform::Rect& bounds);

protected:
    explicit KTTextFieldWithUnits(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    void observe();
    std::shared_ptr<KTTextField> valueField_;
    std::shared_ptr<platform::Label> units_;
    bool isEditing_ = false;
    bool touchDown_ = false;
};

}  // namespace skyvela
