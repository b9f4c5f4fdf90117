#pragma once
// A row of equal segments with titles or images, one selected (or none); a touch selects a
// segment and sends value-changed.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

namespace platform {

class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;
    static std::shared_ptr<SegmentedControl> create(std::vector<std::string> titles, Rect frame = {});

    int numberOfSegments() const { return static_cast<int>(segments_.size()); }
    int selectedSegmentIndex() const { return selected_; }
    // From code: no value-changed.
    void setSelectedSegmentIndex(int index);
    void insertSegment(const std::string& title, int index);
    void insertSegment(std::shared_ptr<Image> image, int index);
    void removeSegment(int index);
    void removeAllSegments();
    std::string titleForSegment(int index) const;
    void setTitle(const std::string& title, int index);
    void setImage(std::shared_ptr<Image> image, int index);
    bool isEnabledForSegment(int index) const;
    void setEnabled(bool enabled, int index);
    using Control::setEnabled;
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool m) { momentary_ = m; }
    void setFont(const Font& f) { font_ = f; setNeedsDisplay(); }
    void setSelectedSegmentTintColor(std::optional<Color> c) { selectedTint_ = c; setNeedsDisplay(); }
    // The segment under a point (bounds coordinates), or kNoSegment.
    int segmentAt(Point p) const;
    Rect rectForSegment(int index) const;

    void draw(GraphicsContext& ctx, const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    Size sizeThatFits(Size size) const override;
    std::optional<Rect> rectForText(const std::string& t) const override;

protected:
    explicit SegmentedControl(Rect frame) : Control(frame) {}

private:
    struct Segment { std::string title; std::shared_ptr<Image> image; bool enabled = true; };
    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
    Font font_ = Font::systemFont(13);
    std::optional<Color> selectedTint_;
};

}  // namespace platform
