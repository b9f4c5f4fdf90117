#pragma once
// The markers of the points map: for the visible region at most 55 nodes of the clustering tree,
// each shown as a point or a cluster marker. When the region changes, markers that show the same
// node stay; clusters split into their members when the map zooms in and members merge into their
// cluster when it zooms out, gliding for 0.4 s. While the points map shows, the manager is the
// MapView's delegate and passes taps and loading reports on to its own delegate. Main thread only.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "map/MapView.h"
#include "map/MapViewDelegate.h"
#include "poi/KDTree.h"

namespace skyvela {

// The record every marker carries as its user data.
class KTPinsManagerPinData {
public:
    virtual ~KTPinsManagerPinData() = default;
    const KDTreeNode* node() const { return node_; }
    // The node's identifier in its tree (an object's, or a cluster's number).
    const PoiIdentifier& identifier() const { return identifier_; }
    platform::LocationCoordinate2D coordinateSwap = platform::kLocationCoordinate2DInvalid;
    platform::Point center;
    double halfSize = 0;
    bool hidden = false;
    virtual std::string title() const = 0;
    // The same kind of record showing the same node of the current tree.
    bool isEqualTo(const KTPinsManagerPinData& other) const;

protected:
    KTPinsManagerPinData(const KDTreeNode* node, PoiIdentifier identifier) : node_(node), identifier_(std::move(identifier)) {}

private:
    const KDTreeNode* node_;
    PoiIdentifier identifier_;
};

class KTPinsManagerAnnotationLeaf : public KTPinsManagerPinData {
public:
    static std::shared_ptr<KTPinsManagerAnnotationLeaf> initWithNode(const KDTreeNode* node, PoiIdentifier identifier,
                                                                     std::string name, std::int32_t category) {
        auto r = std::shared_ptr<KTPinsManagerAnnotationLeaf>(new KTPinsManagerAnnotationLeaf(node, std::move(identifier)));
        r->name = std::move(name);
        r->categoryId = category;
        return r;
    }
    std::string name;
    std::int64_t categoryId = 0;
    std::string subtitle;
    std::string title() const override { return name; }

private:
    using KTPinsManagerPinData::KTPinsManagerPinData;
};

class KTPinsManagerAnnotationCluster : public KTPinsManagerPinData {
public:
    static std::shared_ptr<KTPinsManagerAnnotationCluster> initWithNode(const KDTreeNode* node, PoiIdentifier identifier,
                                                                        std::uint64_t pinCount) {
        auto r = std::shared_ptr<KTPinsManagerAnnotationCluster>(new KTPinsManagerAnnotationCluster(node, std::move(identifier)));
        r->pinCount = pinCount;
        return r;
    }
    std::uint64_t pinCount = 0;
    std::string title() const override;  // "%lu POIs"

private:
    using KTPinsManagerPinData::KTPinsManagerPinData;
};

class KTPinsManagerDelegate {
public:
    virtual ~KTPinsManagerDelegate() = default;
    // The tapped marker's tag: a point's identifier (identity 0) or the marker's record (identity 1).
    virtual void didTapOnMarker(const std::any& tag) {}
    virtual void mapViewDidFinishLoadingMap(MapView& mapView) {}
    virtual void mapViewDidFailLoadingMap(MapView& mapView, const platform::Error& error) {}
};

class KTPinsManager : public MapViewDelegate, public std::enable_shared_from_this<KTPinsManager> {
public:
    static constexpr std::int32_t kMaximumMarkers = 55;
    static constexpr double kAnimationDuration = 0.4;
    enum MapOperation : int { None = 0, Pan = 1, ZoomIn = 2, ZoomOut = 3 };
    using Marker = std::shared_ptr<MapAnnotation>;

    // `categories`: the category names in ascending cid order.
    static std::shared_ptr<KTPinsManager> initWithPoiList(const std::vector<TempPoi>& pois,
                                                          const std::vector<std::string>& categories);
    ~KTPinsManager() override;

    std::shared_ptr<KTPinsManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KTPinsManagerDelegate> d) { delegate_ = std::move(d); }
    // The map screen, which still hears the camera reports (its overlay and compass follow them).
    void setScreenMapDelegate(std::weak_ptr<MapViewDelegate> d) { screenMapDelegate_ = std::move(d); }
    const KDTree& kdTree() const { return *kdTree_; }
    int mapOperation() const { return mapOperation_; }
    const std::map<std::int64_t, std::shared_ptr<platform::Image>>& categoriesImages() const { return categoriesImages_; }

    void loadCategoriesImages(const std::vector<std::string>& names);
    const std::vector<Marker>& visibleAnnotations() const { return currentAnnotations_; }
    const std::vector<Marker>& previousAnnotations() const { return previousAnnotations_; }
    std::vector<Marker> visibleAnnotationsInRegion(const platform::CoordinateRegion& region, MapView& mapView);
    static std::shared_ptr<KTPinsManagerPinData> pinDataForAnnotation(const MapAnnotation* annotation);
    // The current point marker (never a cluster) whose identifier equals the given one.
    Marker annotationWithIdentifier(const PoiIdentifier& identifier) const;
    // Redraws one point marker after its record's name or category changed.
    void refreshAnnotation(const Marker& annotation, MapView& mapView);
    void removeMarkers(MapView& mapView);

    // --- MapViewDelegate ---------------------------------------------------------------------------
    void regionWillChangeAnimated(MapView& mapView, bool animated) override;
    void regionDidChangeAnimated(MapView& mapView, bool animated) override;
    void mapViewDidFailLoadingMap(MapView& mapView, const platform::Error& error) override;
    void mapViewDidFinishLoadingMap(MapView& mapView) override;
    void mapViewWillChangeProvider() override;
    void mapViewDidChangeProvider() override;
    std::optional<std::shared_ptr<MapMarkerInfo>> mapMarkerInfo(const std::any& data) override;
    bool didTapOnMarkerWithTag(const std::any& tag) override;
    void mapViewDidAdd(MapView& mapView, const std::vector<Marker>& added) override;

    // --- Steps ---------------------------------------------------------------------------------------
    void mapViewUpdatePinsInRegion(MapView& mapView, const platform::CoordinateRegion& region);
    void animatePis(MapView& mapView, const std::vector<Marker>& views);
    static void swapAnnotationCoordinatesInArray(const std::vector<Marker>& markers, MapView& mapView);
    void makeVisibleViews(const std::vector<Marker>& views, MapView& mapView);

private:
    KTPinsManager() = default;
    std::shared_ptr<platform::Image> imageForRecord(const KTPinsManagerPinData& record) const;

    std::unique_ptr<KDTree> kdTree_;
    std::vector<Marker> currentAnnotations_;
    std::vector<Marker> previousAnnotations_;
    bool hasPreviousAnnotations_ = false;
    platform::MapRect previousRect_;
    std::weak_ptr<KTPinsManagerDelegate> delegate_;
    std::weak_ptr<MapViewDelegate> screenMapDelegate_;
    int mapOperation_ = None;
    std::vector<Marker> markersToRemoveBeforeAnimation_;
    std::shared_ptr<platform::Image> clusterImage_;
    std::map<std::int64_t, std::shared_ptr<platform::Image>> categoriesImages_;
    bool isChangingMapProvider_ = false;
};

}  // namespace skyvela
