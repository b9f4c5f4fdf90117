/*
 * Turns the tree nodes of the visible region into map markers and carries them from one region to
 * the next. regionDidChangeAnimated fills an empty map directly; otherwise it names the move a pan
 * or a zoom and has mapViewUpdatePinsInRegion sort the markers into kept, added and outgoing ones.
 * That step stores each gliding marker's destination in its record's coordinateSwap, and
 * animatePis, run from mapViewDidAdd, performs the moves and then drops the outgoing markers. The
 * current and previous lists are the shared state, so they must be complete before markers are
 * handed to the map. A provider change empties both lists and starts afresh.
 */
#include "poi/KTPinsManager.h"

#include <algorithm>
#include <iostream>

#include "core/geo/LocationUtils.h"
#include "platform/ui/View.h"

namespace skyvela {

using platform::LocationCoordinate2D;

namespace {

// A swap counts as set only when neither component is -180, so a record that never received a
// destination is not moved.
bool swapIsSet(LocationCoordinate2D c) { return c.latitude != -180.0 && c.longitude != -180.0; }

}  // namespace

// Nodes are compared by address, so a match means something only between records of one tree. A
// record without a node equals nothing, not even itself.
bool KTPinsManagerPinData::isEqualTo(const KTPinsManagerPinData& other) const {
    return typeid(*this) == typeid(other) && node_ && node_ == other.node_;
}

std::string KTPinsManagerAnnotationCluster::title() const {
    return std::to_string(static_cast<unsigned long>(pinCount)) + " POIs";
}

std::shared_ptr<KTPinsManager> KTPinsManager::initWithPoiList(const std::vector<TempPoi>& pois,
                                                              const std::vector<std::string>& categories) {
    // The constructor is private, which rules out make_shared. The manager must live in a
    // shared_ptr because animatePis calls shared_from_this.
    auto m = std::shared_ptr<KTPinsManager>(new KTPinsManager());
    // The records of all markers point into this tree without owning its nodes, so the tree has to
    // outlive their use.
    m->kdTree_ = std::make_unique<KDTree>(pois);
    m->mapOperation_ = None;
    m->clusterImage_ = platform::Image::named("poi_cluster");
    m->loadCategoriesImages(categories);
    return m;
}

KTPinsManager::~KTPinsManager() = default;

// The key is the position in the list: the third name is stored under 2 and serves records whose
// categoryId is 2. A name without an image leaves a gap rather than shifting the later keys.
void KTPinsManager::loadCategoriesImages(const std::vector<std::string>& names) {
    categoriesImages_.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (auto image = platform::Image::named("poi_" + names[i])) categoriesImages_[static_cast<std::int64_t>(i)] = image;
        else std::clog << "No image for category " << i << '\n';
    }
}

std::shared_ptr<platform::Image> KTPinsManager::imageForRecord(const KTPinsManagerPinData& record) const {
    if (dynamic_cast<const KTPinsManagerAnnotationCluster*>(&record)) return clusterImage_;
    if (const auto* leaf = dynamic_cast<const KTPinsManagerAnnotationLeaf*>(&record)) {
        auto it = categoriesImages_.find(leaf->categoryId);
        if (it != categoriesImages_.end()) return it->second;
    }
    // Reached by a leaf whose category has no image; callers get null.
    return nullptr;
}

std::vector<KTPinsManager::Marker> KTPinsManager::visibleAnnotationsInRegion(const platform::CoordinateRegion& region,
                                                                            MapView& mapView) {
    std::vector<Marker> markers;
    const auto nodes = kdTree_->objectsForMapRegion(region, kMaximumMarkers, 0);
    if (!nodes) return markers;
    const bool sdk = mapView.currentMapProvider() == MapProvider::google;
    markers.reserve(nodes->size());
    for (const KDTreeNode* node : *nodes) {
        auto marker = MapAnnotation::initWithCoordinate(node->coordinate);
        // The pointer is declared with the base type on purpose: userData is a std::any, and
        // pinDataForAnnotation finds the record only if exactly this shared_ptr type was stored.
        // Storing the leaf or cluster pointer directly would make every lookup return null.
        std::shared_ptr<KTPinsManagerPinData> record;
        // A leafCount of 0 marks a single point, since the tree counts leaves only on inner nodes.
        if (node->leafCount == 0) {
            auto leaf = KTPinsManagerAnnotationLeaf::initWithNode(node, kdTree_->identifier(*node), std::string(kdTree_->title(*node)),
                                                                  static_cast<std::int32_t>(kdTree_->categoryId(*node)));
            leaf->subtitle = LocationUtils::latLonStringWithCoordinate(node->coordinate);
            marker->title = leaf->name;
            if (sdk) {
                marker->subtitle = leaf->subtitle;
                marker->hideInfoImage = false;
            }
            record = leaf;
        } else {
            auto cluster = KTPinsManagerAnnotationCluster::initWithNode(node, kdTree_->identifier(*node),
                                                                        static_cast<std::uint64_t>(node->leafCount));
            marker->title = cluster->title();
            if (sdk) marker->hideInfoImage = true;
            record = cluster;
        }
        marker->userData = record;
        if (sdk) marker->icon = imageForRecord(*record);
        markers.push_back(std::move(marker));
    }
    return markers;
}

std::shared_ptr<KTPinsManagerPinData> KTPinsManager::pinDataForAnnotation(const MapAnnotation* annotation) {
    if (!annotation) return nullptr;
    // The pointer form of any_cast yields null for foreign or empty user data instead of throwing.
    if (const auto* r = std::any_cast<std::shared_ptr<KTPinsManagerPinData>>(&annotation->userData)) return *r;
    return nullptr;
}

// Searches only what is shown now, so a point currently hidden inside a cluster gives null.
// Clusters are passed over because their identifiers are cluster numbers, not object identifiers.
KTPinsManager::Marker KTPinsManager::annotationWithIdentifier(const PoiIdentifier& identifier) const {
    for (const auto& marker : currentAnnotations_) {
        auto leaf = std::dynamic_pointer_cast<KTPinsManagerAnnotationLeaf>(pinDataForAnnotation(marker.get()));
        if (leaf && leaf->identifier() == identifier) return marker;
    }
    return nullptr;
}

std::optional<std::shared_ptr<MapMarkerInfo>> KTPinsManager::mapMarkerInfo(const std::any& data) {
    const auto* held = std::any_cast<std::shared_ptr<KTPinsManagerPinData>>(&data);
    if (!held || !*held) return std::nullopt;
    const auto& record = **held;
    std::shared_ptr<MapMarkerInfo> info;
    if (dynamic_cast<const KTPinsManagerAnnotationCluster*>(&record)) {
        info = MapMarkerInfo::create("Pin", record.title(), std::nullopt, clusterImage_, std::any(record.identifier()));
        info->addCalloutButton = false;
    } else {
        // The unchecked cast relies on there being just two kinds of record. A third subclass
        // would need its own branch before this one.
        const auto& leaf = static_cast<const KTPinsManagerAnnotationLeaf&>(record);
        info = MapMarkerInfo::create("Pin", "", leaf.subtitle, imageForRecord(record), std::any(record.identifier()));
        info->addCalloutButton = true;
    }
    // Passes on the flag that a merge sets on its new cluster, so the cluster is described as
    // hidden until the old members have arrived.
    info->hidden = record.hidden;
    return info;
}

void KTPinsManager::regionWillChangeAnimated(MapView& mapView, bool animated) {
    if (auto s = screenMapDelegate_.lock()) s->regionWillChangeAnimated(mapView, animated);
}

void KTPinsManager::mapViewDidChangeProvider() {
    // Cleared before the screen is told, so a region report raised from its handler is already
    // acted on.
    isChangingMapProvider_ = false;
    if (auto s = screenMapDelegate_.lock()) s->mapViewDidChangeProvider();
}

void KTPinsManager::regionDidChangeAnimated(MapView& mapView, bool animated) {
    if (auto s = screenMapDelegate_.lock()) s->regionDidChangeAnimated(mapView, animated);
    // During a provider change the screen still hears the report, but no markers are made and
    // previousRect_ keeps its old value.
    if (isChangingMapProvider_) return;
    const auto rect = mapView.visibleMapRect();
    const auto region = mapView.region();
    if (currentAnnotations_.empty()) {
        currentAnnotations_ = visibleAnnotationsInRegion(region, mapView);
        mapView.addMarkers(currentAnnotations_);
    } else {
        // A wider visible rectangle means zooming out: from 1000 to 2000 is ZoomOut, from 1000 to
        // 500 is ZoomIn. Only an exactly equal width is a Pan.
        if (rect.size.width > previousRect_.size.width) mapOperation_ = ZoomOut;
        else if (rect.size.width < previousRect_.size.width) mapOperation_ = ZoomIn;
        else mapOperation_ = Pan;
        mapViewUpdatePinsInRegion(mapView, region);
    }
    previousRect_ = rect;
}

void KTPinsManager::mapViewUpdatePinsInRegion(MapView& mapView, const platform::CoordinateRegion& region) {
    // Outgoing markers of the last update may still be on the map if its animation has not ended;
    // they are removed now, before the list is overwritten.
    if (hasPreviousAnnotations_) {
        mapView.removeMarkers(previousAnnotations_);
        previousAnnotations_.clear();
        markersToRemoveBeforeAnimation_.clear();
    }
    previousAnnotations_ = currentAnnotations_;
    hasPreviousAnnotations_ = true;
    std::vector<Marker> fresh = visibleAnnotationsInRegion(region, mapView);

    // Keep the old marker of every node still shown; drop the new one.
    std::vector<Marker> kept;
    std::vector<Marker> added;
    added.reserve(fresh.size());
    for (auto& marker : fresh) {
        const auto record = pinDataForAnnotation(marker.get());
        // Compares each new marker with each old one. With at most 55 in either list that is at
        // most 3,025 comparisons.
        auto same = std::find_if(previousAnnotations_.begin(), previousAnnotations_.end(), [&](const Marker& old) {
            const auto o = pinDataForAnnotation(old.get());
            return o && record && record->isEqualTo(*o);
        });
        if (same != previousAnnotations_.end()) {
            if (std::find(kept.begin(), kept.end(), *same) == kept.end()) kept.push_back(*same);
        } else {
            added.push_back(marker);
        }
    }
    // Holds only the added markers during the two passes below; the kept ones join at the end.
    currentAnnotations_ = added;

    // Splits: a new member starts at its old cluster and moves to its own place.
    if (mapOperation_ == Pan || mapOperation_ == ZoomIn) {
        // A pan runs both passes, because the number of nodes in the new region can push the tree
        // to a deeper or a shallower level at the same width.
        for (const auto& old : previousAnnotations_) {
            const auto c = std::dynamic_pointer_cast<KTPinsManagerAnnotationCluster>(pinDataForAnnotation(old.get()));
            if (!c) continue;
            for (const auto& m : currentAnnotations_) {
                const auto r = pinDataForAnnotation(m.get());
                if (!r || !KDTree::isNodeChildOfNode(r->node(), c->node())) continue;
                // The member's own place must be saved before it is overwritten. With the old
                // cluster at (10, 20) and the member at (11, 21), the marker is added at (10, 20)
                // and its swap holds (11, 21).
                r->coordinateSwap = m->coordinate;
                m->coordinate = old->coordinate;
                // Several members can come from one cluster, which is listed for removal once.
                if (std::find(markersToRemoveBeforeAnimation_.begin(), markersToRemoveBeforeAnimation_.end(), old) ==
                    markersToRemoveBeforeAnimation_.end())
                    markersToRemoveBeforeAnimation_.push_back(old);
            }
        }
    }
    // Merges: old members move to their new cluster, which shows once they have arrived.
    if (mapOperation_ == Pan || mapOperation_ == ZoomOut) {
        for (const auto& g : currentAnnotations_) {
            const auto h = std::dynamic_pointer_cast<KTPinsManagerAnnotationCluster>(pinDataForAnnotation(g.get()));
            if (!h) continue;
            bool members = false;
            for (const auto& t : previousAnnotations_) {
                const auto r = pinDataForAnnotation(t.get());
                if (!r || !KDTree::isNodeChildOfNode(r->node(), h->node())) continue;
                // An old member already stands at its starting point, so only its destination is
                // set.
                r->coordinateSwap = g->coordinate;
                members = true;
            }
            if (members && mapView.currentMapProvider() == MapProvider::apple) h->hidden = true;
        }
    }
    // The kept markers move from the old list to the current one.
    for (const auto& k : kept) {
        // Without this the end of the animation would remove the kept markers from the map along
        // with the outgoing ones.
        previousAnnotations_.erase(std::remove(previousAnnotations_.begin(), previousAnnotations_.end(), k),
                                   previousAnnotations_.end());
        currentAnnotations_.push_back(k);
    }
    // Comes last because mapViewDidAdd leads to animatePis, which reads both lists, the removal
    // list and the operation.
    mapView.addMarkers(currentAnnotations_);
}

void KTPinsManager::mapViewDidAdd(MapView& mapView, const std::vector<Marker>& added) {
    // One added view is finished like several: it is moved and shown, never left hidden.
    if (!added.empty()) animatePis(mapView, added);
}

void KTPinsManager::animatePis(MapView& mapView, const std::vector<Marker>& views) {
    if (hasPreviousAnnotations_) {
        // The split clusters go first, since their members now stand at the same place and are
        // about to leave it.
        mapView.removeMarkers(markersToRemoveBeforeAnimation_);
        // Copies, because the completion runs later, when another region change may have replaced
        // the member lists.
        const auto previous = previousAnnotations_;
        const auto current = currentAnnotations_;
        const int operation = mapOperation_;
        // Weak references keep a running animation from prolonging the life of the manager or the
        // map; if either is gone, the completion does nothing.
        std::weak_ptr<KTPinsManager> weak = shared_from_this();
        std::weak_ptr<MapView> weakMap = mapView.shared_from_this();
        platform::AnimationOptions options;
        options.curve = platform::AnimationCurve::Linear;
        platform::View::animate(
            kAnimationDuration, 0, options,
            [&] {
                // This block captures locals by reference, so it has to run before animatePis
                // returns. Zooming in moves the new members, zooming out the old ones, and a pan
                // both.
                if (operation == ZoomIn) {
                    swapAnnotationCoordinatesInArray(current, mapView);
                } else if (operation == Pan) {
                    swapAnnotationCoordinatesInArray(current, mapView);
                    swapAnnotationCoordinatesInArray(previous, mapView);
                } else {
                    swapAnnotationCoordinatesInArray(previous, mapView);
                }
            },
            [weak, weakMap, previous, views](bool) {
                auto self = weak.lock();
                auto map = weakMap.lock();
                if (!self || !map) return;
                // The old members are taken away once they have reached the cluster, and only then
                // is the cluster revealed.
                map->removeMarkers(previous);
                self->makeVisibleViews(views, *map);
            });
    } else {
        makeVisibleViews(views, mapView);
    }
    mapOperation_ = None;
}

// Markers without a destination stay put. The swap is not cleared afterwards, and
// mapViewDidFinishLoadingMap reads it again.
void KTPinsManager::swapAnnotationCoordinatesInArray(const std::vector<Marker>& markers, MapView& mapView) {
    for (const auto& m : markers) {
        const auto r = pinDataForAnnotation(m.get());
        if (r && swapIsSet(r->coordinateSwap)) mapView.setMarkerCoordinate(*m, r->coordinateSwap);
    }
}

void KTPinsManager::makeVisibleViews(const std::vector<Marker>& views, MapView& mapView) {
    for (const auto& m : views) {
        // The record is updated together with the marker, so a later mapMarkerInfo call does not
        // describe it as hidden.
        if (auto r = pinDataForAnnotation(m.get())) r->hidden = false;
        mapView.setMarkerHidden(*m, false);
    }
}

void KTPinsManager::mapViewDidFinishLoadingMap(MapView& mapView) {
    if (!isChangingMapProvider_) {
        for (const auto& m : currentAnnotations_) {
            const auto r = pinDataForAnnotation(m.get());
            if (!r || !platform::locationCoordinate2DIsValid(r->coordinateSwap)) continue;
            if (r->coordinateSwap.latitude != m->coordinate.latitude && r->coordinateSwap.longitude != m->coordinate.longitude)
                mapView.setMarkerCoordinate(*m, r->coordinateSwap);
        }
    }
    // The delegate is told even during a provider change, when the pass over the markers is
    // skipped.
    if (auto d = delegate()) d->mapViewDidFinishLoadingMap(mapView);
}

void KTPinsManager::mapViewDidFailLoadingMap(MapView& mapView, const platform::Error& error) {
    if (auto s = screenMapDelegate_.lock()) s->mapViewDidFailLoadingMap(mapView, error);
    if (auto d = delegate()) d->mapViewDidFailLoadingMap(mapView, error);
}

// With the lists empty and no previous set, the next region report after the change builds markers
// for the new provider, and they appear without gliding. The flag holds back reports that come in
// between.
void KTPinsManager::mapViewWillChangeProvider() {
    isChangingMapProvider_ = true;
    currentAnnotations_.clear();
    previousAnnotations_.clear();
    hasPreviousAnnotations_ = false;
    markersToRemoveBeforeAnimation_.clear();
}

bool KTPinsManager::didTapOnMarkerWithTag(const std::any& tag) {
    if (auto d = delegate()) d->didTapOnMarker(tag);
    // The tap is reported as handled even when no delegate is set.
    return true;
}

// Reads name and category from the record, so change the record before calling. Null and cluster
// markers are ignored.
void KTPinsManager::refreshAnnotation(const Marker& annotation, MapView& mapView) {
    if (!annotation) return;
    const auto leaf = std::dynamic_pointer_cast<KTPinsManagerAnnotationLeaf>(pinDataForAnnotation(annotation.get()));
    if (!leaf) return;
    annotation->title = leaf->name;
    if (mapView.currentMapProvider() == MapProvider::apple) {
        mapView.removeMarkers({annotation});
        mapView.addMarkers({annotation});
    } else {
        annotation->icon = imageForRecord(*leaf);
        mapView.removeMarkers({annotation});
        mapView.addMarkers({annotation});
    }
}

// The lists themselves are left filled: visibleAnnotations still returns these markers, and the
// next region change adds those still wanted again.
void KTPinsManager::removeMarkers(MapView& mapView) {
    mapView.removeMarkers(currentAnnotations_);
    if (hasPreviousAnnotations_) mapView.removeMarkers(previousAnnotations_);
}

}  // namespace skyvela
