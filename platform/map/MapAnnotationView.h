#pragma once
// Points on the map (annotations) and the views that show them: an image centred on the point
// (plus an offset), a reuse identifier, and a callout with title, subtitle and an optional detail
// button that opens when the view is selected. The engine places the views after every camera
// change; a tap selects, a tap elsewhere deselects.
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/map/MapGeometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

class MapPointAnnotation {
public:
    virtual ~MapPointAnnotation() = default;
    static std::shared_ptr<MapPointAnnotation> create(LocationCoordinate2D c) {
        auto a = std::make_shared<MapPointAnnotation>();
        a->coordinate = c;
        return a;
    }
    LocationCoordinate2D coordinate;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
};

class MapAnnotationView : public View {
public:
    static std::shared_ptr<MapAnnotationView> create(std::shared_ptr<MapPointAnnotation> annotation,
                                                     std::string reuseIdentifier) {
        return makeShared<MapAnnotationView>(std::move(annotation), std::move(reuseIdentifier));
    }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<MapPointAnnotation> annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<MapPointAnnotation> a) { annotation_ = std::move(a); }
    std::shared_ptr<Image> image() const { return image_; }
    // The view takes the image's size.
    void setImage(std::shared_ptr<Image> image);
    Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(Point p) { centerOffset_ = p; }
    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool c) { canShowCallout_ = c; }
    // A detail button at the right of the callout; its tap is reported with `tag`.
    bool hasDetailButton() const { return detailButton_; }
    void setDetailButton(bool on, std::any tag = {}) { detailButton_ = on; detailTag_ = std::move(tag); }
    const std::any& detailTag() const { return detailTag_; }
    bool isSelected() const { return selected_; }
    void setSelectedInternal(bool s) { selected_ = s; setNeedsDisplay(); }

    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string debugDescription() const override;

protected:
    MapAnnotationView(std::shared_ptr<MapPointAnnotation> a, std::string id)
        : View({0, 0, 24, 24}), annotation_(std::move(a)), reuseIdentifier_(std::move(id)) {}
    template <class T, class... Args> friend std::shared_ptr<T> makeShared(Args&&...);

private:
    std::shared_ptr<MapPointAnnotation> annotation_;
    std::string reuseIdentifier_;
    std::shared_ptr<Image> image_;
    Point centerOffset_;
    bool canShowCallout_ = false, detailButton_ = false, selected_ = false;
    std::any detailTag_;
};

// The bubble over a selected annotation view.
class MapCalloutView : public View {
public:
    static std::shared_ptr<MapCalloutView> create() { return makeShared<MapCalloutView>(); }
    void configure(const std::string& title, const std::string& subtitle, bool detailButton);
    Label* titleLabel() const { return title_.get(); }
    Label* subtitleLabel() const { return subtitle_.get(); }
    Button* detailButton() const { return button_.get(); }
    std::function<void()> onDetail;
    void draw(GraphicsContext& context, const Rect& rect) override;
    static constexpr double kArrowHeight = 8;

protected:
    MapCalloutView() : View({0, 0, 120, 52}) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> makeShared(Args&&...);

private:
    std::shared_ptr<Label> title_, subtitle_;
    std::shared_ptr<Button> button_;
};

}  // namespace platform
