#include "poi/KDTree.h"

#include <cmath>
#include <deque>
#include <future>
#include <iostream>
#include <numbers>

#include "platform/foundation/OperationQueue.h"

namespace skyvela {

using platform::LocationCoordinate2D;

namespace {

// The side of a leaf for the node's split: -1 left, +1 right (not a number counts as right). A
// projection of exactly 0 is right but is not cached, so it is computed again on every test.
std::int64_t sideOf(KDTree::BuildLeaf& leaf, double c, double s, double meanLat, double meanLon) {
    if (leaf.side != 0) return leaf.side;
    const double p = c * (leaf.longitude - meanLon) + s * (leaf.latitude - meanLat);
    if (p < 0) return leaf.side = -1;
    if (p > 0 || std::isnan(p)) return leaf.side = 1;
    return 1;
}

std::string identifierText(const PoiIdentifier& id) {
    if (const auto* n = std::get_if<std::int32_t>(&id)) return std::to_string(*n);
    if (const auto* o = std::get_if<platform::ManagedObjectID>(&id)) return o->URIRepresentation();
    return "(none)";
}

}  // namespace

KDTree::KDTree(const std::vector<const KDTreeProtocol*>& objects) {
    const std::size_t n = objects.size();
    nodes_ = std::make_unique<std::vector<KDTreeNode>>(n == 0 ? 0 : 2 * n - 1);
    std::vector<BuildLeaf> leaves;
    leaves.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        KDTreeNode& leaf = (*nodes_)[i];
        const KDTreeProtocol& o = *objects[i];
        leaf.identifier = o.identifier();
        leaf.title = o.title();
        leaf.coordinate = o.coordinate();
        leaf.northWest = leaf.southEast = leaf.coordinate;
        leaf.categoryId = o.categoryId();
        leaves.push_back({leaf.coordinate.latitude, leaf.coordinate.longitude, &leaf, 0});
    }
    build(leaves);
}

KDTree::KDTree(const std::vector<TempPoi>& objects) {
    const std::size_t n = objects.size();
    nodes_ = std::make_unique<std::vector<KDTreeNode>>(n == 0 ? 0 : 2 * n - 1);
    std::vector<BuildLeaf> leaves;
    leaves.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        KDTreeNode& leaf = (*nodes_)[i];
        const TempPoi& o = objects[i];
        leaf.identifier = o.identifier();
        leaf.title = o.title();
        leaf.coordinate = o.coordinate();
        leaf.northWest = leaf.southEast = leaf.coordinate;
        leaf.categoryId = o.categoryId();
        leaves.push_back({leaf.coordinate.latitude, leaf.coordinate.longitude, &leaf, 0});
    }
    build(leaves);
}

KDTree::~KDTree() {
    // Freeing a hundred thousand nodes (their titles and identifiers) is left to a worker, so the
    // caller does not wait for it.
    if (!nodes_ || nodes_->size() < 2) return;
    root_ = nullptr;
    std::shared_ptr<std::vector<KDTreeNode>> doomed(nodes_.release());
    platform::OperationQueue::globalQueue().addOperation([doomed]() mutable { doomed.reset(); });
}

void KDTree::build(std::vector<BuildLeaf>& leaves) {
    const std::size_t n = leaves.size();
    leafCount_ = n;
    if (n == 0) return;
    nodeCount_ = 2 * n - 1;
    construct(leaves.data(), leaves.data() + n, 0, nullptr, &root_);
    root_->leafCount = n == 1 ? 0 : static_cast<std::int64_t>(n);
}

KDTreeNode* KDTree::newInnerNode() {
    std::lock_guard lock(lock_);
    const std::uint64_t id = currentClusterId_++;
    KDTreeNode* node = &(*nodes_)[leafCount_ + id];
    node->identifier = static_cast<std::int32_t>(id);
    return node;
}

void KDTree::widen(KDTreeNode& node, LocationCoordinate2D c, bool locked) {
    std::unique_lock<std::mutex> guard;
    if (locked) guard = std::unique_lock(lock_);
    if (!platform::locationCoordinate2DIsValid(node.northWest)) {
        node.northWest = node.southEast = c;
        return;
    }
    node.northWest = {std::max(node.northWest.latitude, c.latitude), std::min(node.northWest.longitude, c.longitude)};
    node.southEast = {std::min(node.southEast.latitude, c.latitude), std::max(node.southEast.longitude, c.longitude)};
}

double KDTree::splitAngleForSlope(double s) {
    const double a = std::fabs(s);
    return s * std::numbers::pi / 4 - s * (a - 1) * (0.2447 + 0.0663 * a);
}

std::int64_t KDTree::construct(BuildLeaf* first, BuildLeaf* last, std::int64_t depth, KDTreeNode* parent,
                               KDTreeNode** slot) {
    // Both halves of the root widen the root's box at the same time.
    const bool parentShared = parent && parent->parent == nullptr;
    const std::ptrdiff_t m = last - first;
    if (m == 1) {
        KDTreeNode* leaf = first->node;
        leaf->parent = parent;
        leaf->depth = depth;
        leaf->leafCount = 0;
        *slot = leaf;
        if (parent) widen(*parent, leaf->coordinate, parentShared);
        return 1;
    }
    KDTreeNode* node = newInnerNode();
    node->parent = parent;
    node->depth = depth;
    *slot = node;

    double sumLat = 0, sumLon = 0, sumLonLat = 0, sumLon2 = 0;
    for (BuildLeaf* p = first; p != last; ++p) {
        p->side = 0;
        const double lat = p->latitude, lon = p->longitude;
        sumLat += lat;
        sumLon += lon;
        sumLonLat += lon * lat;
        sumLon2 += lon * lon;
    }
    const double count = static_cast<double>(m);
    const double meanLat = sumLat / count, meanLon = sumLon / count;
    node->coordinate = {meanLat, meanLon};
    const double v = meanLon * meanLon - sumLon2 / count;
    double theta;
    if (v == 0) {
        theta = std::numbers::pi / 2;
    } else {
        const double slope = (meanLon * meanLat - sumLonLat / count) / v;
        theta = splitAngleForSlope(slope);
    }
    const double c = std::cos(theta), s = std::sin(theta);
    node->splitCos = c;
    node->splitSin = s;

    // Two-ended partition: left-side leaves to the front, right-side ones to the back.
    std::ptrdiff_t i = 0, j = m - 1;
    while (true) {
        while (i <= j && sideOf(first[i], c, s, meanLat, meanLon) < 0) ++i;
        while (j >= i && sideOf(first[j], c, s, meanLat, meanLon) > 0) --j;
        if (i >= j) break;
        std::swap(first[i], first[j]);
        ++i;
        --j;
    }
    // All on one side: split the range in its current order.
    if (i == 0 || i == m) i = static_cast<std::int32_t>(m / 2);
    BuildLeaf* t = first + i;

    std::int64_t leftCount = 0, rightCount = 0;
    if (depth > 0) {
        rightCount = construct(t, last, depth + 1, node, &node->right);
        leftCount = construct(first, t, depth + 1, node, &node->left);
    } else {
        auto done = std::make_shared<std::promise<std::int64_t>>();
        auto result = done->get_future();
        platform::OperationQueue::globalQueue().addOperation([this, t, last, depth, node, done] {
            done->set_value(construct(t, last, depth + 1, node, &node->right));
        });
        leftCount = construct(first, t, depth + 1, node, &node->left);
        rightCount = result.get();
    }
    node->leafCount = leftCount + rightCount;
    if (parent) {
        widen(*parent, node->northWest, parentShared);
        widen(*parent, node->southEast, parentShared);
    }
    return node->leafCount;
}

int KDTree::branchToVisitForNode(const KDTreeNode& node, const platform::CoordinateRegion& region) {
    const double lat0 = region.center.latitude, lon0 = region.center.longitude;
    const double dLat = region.span.latitudeDelta / 2, dLon = region.span.longitudeDelta / 2;
    const LocationCoordinate2D corners[4] = {
        {lat0 - dLat, lon0 - dLon}, {lat0 - dLat, lon0 + dLon}, {lat0 + dLat, lon0 - dLon}, {lat0 + dLat, lon0 + dLon}};
    int bits = 0;
    for (const auto& corner : corners) {
        const double p = node.splitCos * (corner.longitude - node.coordinate.longitude) +
                         node.splitSin * (corner.latitude - node.coordinate.latitude);
        bits |= p < 0 ? BranchLeft : BranchRight;
        if (bits == (BranchLeft | BranchRight)) break;
    }
    return bits;
}

std::optional<std::vector<const KDTreeNode*>> KDTree::objectsForMapRegion(const platform::CoordinateRegion& region,
                                                                          std::int32_t maxObjects, std::int32_t) const {
    if (nodeCount_ == 0 || !root_) return std::nullopt;
    // The region enlarged 1.2 times. The half spans are not capped: a cap of 45 degrees north and
    // south hid every point beyond 45 degrees of a world view centred on the equator.
    const double h = 0.6 * region.span.latitudeDelta, w = 0.6 * region.span.longitudeDelta;
    const double lat0 = region.center.latitude, lon0 = region.center.longitude;
    auto inside = [&](LocationCoordinate2D c) {
        return c.latitude >= lat0 - h && c.latitude <= lat0 + h && c.longitude >= lon0 - w && c.longitude <= lon0 + w;
    };
    const std::size_t k = maxObjects < 0 ? 0 : static_cast<std::size_t>(maxObjects);
    std::deque<const KDTreeNode*> queue{root_};
    std::vector<const KDTreeNode*> level, found;
    std::optional<std::vector<const KDTreeNode*>> best;
    std::int64_t currentDepth = 0;
    while (!queue.empty()) {
        const KDTreeNode* n = queue.front();
        queue.pop_front();
        if (n->depth != currentDepth) {
            if (level.size() > k) break;
            if (level.size() > (best ? best->size() : 0)) best = level;
            level = found;
            currentDepth = n->depth;
        }
        if (inside(n->northWest) && inside(n->southEast)) {
            level.push_back(n);
            if (n->isLeaf()) found.push_back(n);
        }
        if (n->isLeaf()) continue;
        const int bits = branchToVisitForNode(*n, region);
        if ((bits & BranchLeft) && n->left) queue.push_back(n->left);
        if ((bits & BranchRight) && n->right) queue.push_back(n->right);
    }
    if (!level.empty() && level.size() <= k) return level;
    return best;
}

bool KDTree::isNodeChildOfNode(const KDTreeNode* a, const KDTreeNode* b) {
    if (!a || !b || b->depth >= a->depth) return false;
    for (const KDTreeNode* p = a->parent; p; p = p->parent)
        if (p == b) return true;
    return false;
}

void KDTree::printTree() const {
    auto print = [](auto&& self, const KDTreeNode* n) -> void {
        if (!n) return;
        const std::string indent(static_cast<std::size_t>(n->depth), '\t');
        char line[160];
        if (n->isLeaf()) {
            std::snprintf(line, sizeof line, "(%.2f, %.2f)", n->coordinate.latitude, n->coordinate.longitude);
            std::clog << indent << "Leaf " << identifierText(n->identifier) << ": " << line << '\n';
            return;
        }
        std::snprintf(line, sizeof line, "Cluster: (%.2f, %.2f) #children: %ld", n->coordinate.latitude,
                      n->coordinate.longitude, static_cast<long>(n->leafCount));
        std::clog << indent << line << '\n' << indent << "Left branch\n";
        self(self, n->left);
        std::clog << indent << "Right branch\n";
        self(self, n->right);
    };
    print(print, root_);
}

}  // namespace skyvela
