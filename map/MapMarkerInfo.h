#pragma once
// How one marker looks and behaves (asked of the map's delegate whenever the look is needed), and
// the marker object that carries the caller's data.
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/map/MapAnnotationView.h"

namespace skyvela {

class MapView;

class MapMarkerInfo {
public:
    static std::shared_ptr<MapMarkerInfo> create(std::string identifier, std::string title,
                                                 std::optional<std::string> subtitle,
                                                 std::shared_ptr<platform::Image> image, std::any tag) {
        auto m = std::shared_ptr<MapMarkerInfo>(new MapMarkerInfo());
        m->identifier_ = std::move(identifier);
        m->title_ = std::move(title);
        m->subtitle_ = std::move(subtitle);
        m->image = std::move(image);
        m->tag_ = std::move(tag);
        return m;
    }
    const std::string& identifier() const { return identifier_; }
    const std::string& title() const { return title_; }
    const std::optional<std::string>& subtitle() const { return subtitle_; }
    const std::any& tag() const { return tag_; }
    std::shared_ptr<platform::Image> image;
    bool hidden = false;
    bool addCalloutButton = true;
    bool isTappable = true;

private:
    MapMarkerInfo() = default;
    std::string identifier_, title_;
    std::optional<std::string> subtitle_;
    std::any tag_;
};

// A marker on either identity. On identity 0 `userData` is handed to mapMarkerInfo; on identity 1
// the marker keeps its own look (icon) and `userData` holds the tag of its answer.
class MapAnnotation : public platform::MapPointAnnotation {
public:
    static std::shared_ptr<MapAnnotation> initWithCoordinate(platform::LocationCoordinate2D c) {
        auto a = std::make_shared<MapAnnotation>();
        a->coordinate = c;
        return a;
    }
    std::any userData;
    // Identity 1 only.
    std::shared_ptr<platform::Image> icon;
    bool hideInfoImage = false;
    bool tappable = true;
    bool isEclipsePoint = false;
};

// The contents of an identity-1 marker's info window: title, snippet and an info image.
class MarkerInfoWindow : public platform::View {
public:
    static std::shared_ptr<MarkerInfoWindow> create(platform::Rect frame = {0, 0, 300, 50}) {
        return platform::makeShared<MarkerInfoWindow>(frame);
    }
    platform::View* contentView() const { return content_.get(); }
    platform::Label* titleLabel() const { return title_.get(); }
    platform::Label* snippetLabel() const { return snippet_.get(); }
    platform::View* infoImageView() const { return info_.get(); }
    // Hides an empty snippet (the title takes the full height) and takes the width of the longer
    // label plus 10 and the info image, at most 300.
    void fitToContent();

protected:
    explicit MarkerInfoWindow(platform::Rect f) : View(f) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::View> content_, info_;
    std::shared_ptr<platform::Label> title_, snippet_;
};

}  // namespace skyvela
