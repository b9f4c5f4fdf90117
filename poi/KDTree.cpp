#include "poi/KDTree.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <future>
#include <iostream>
#include <new>
#include <numbers>
#include <type_traits>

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

void widen(KDTreeNode& node, LocationCoordinate2D c) {
    if (!platform::locationCoordinate2DIsValid(node.northWest)) {
        node.northWest = node.southEast = c;
        return;
    }
    node.northWest = {std::max(node.northWest.latitude, c.latitude), std::min(node.northWest.longitude, c.longitude)};
    node.southEast = {std::min(node.southEast.latitude, c.latitude), std::max(node.southEast.longitude, c.longitude)};
}

const KDTreeProtocol& object(const KDTreeProtocol* o) { return *o; }
const KDTreeProtocol& object(const TempPoi& o) { return o; }

std::string identifierText(const PoiIdentifier& id) {
    if (const auto* n = std::get_if<std::int32_t>(&id)) return std::to_string(*n);
    if (const auto* o = std::get_if<platform::ManagedObjectID>(&id)) return o->URIRepresentation();
    return "(none)";
}

}  // namespace

// The nodes' memory is not cleared first: each node is made in its place when the build reaches
// it (every one of the 2n - 1 exactly once), so the array is written once.
struct KDTree::Storage {
    KDTreeNode* nodes = nullptr;
    std::vector<PoiIdentifier> identifiers;  // per leaf
    std::vector<std::int64_t> categories;    // per leaf
    std::string titles;                      // every leaf's title, one after the other
    std::vector<std::size_t> titleEnds;      // per leaf: where its title ends in `titles`

    Storage() = default;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
    ~Storage() { std::free(nodes); }
};

static_assert(std::is_trivially_destructible_v<KDTreeNode>, "nodes are freed without being destroyed");
static_assert(sizeof(KDTreeNode) <= 96, "a node stays small: the build mostly writes nodes");

KDTree::KDTree(const std::vector<const KDTreeProtocol*>& objects) { load(objects); }

KDTree::KDTree(const std::vector<TempPoi>& objects) { load(objects); }

template <typename Objects>
void KDTree::load(const Objects& objects) {
    storage_ = std::make_unique<Storage>();
    const std::size_t n = objects.size();
    if (n == 0) return;
    Storage& s = *storage_;
    s.nodes = static_cast<KDTreeNode*>(std::malloc((2 * n - 1) * sizeof(KDTreeNode)));
    if (!s.nodes) throw std::bad_alloc();
    nodes_ = s.nodes;
    leafCount_ = n;
    nodeCount_ = 2 * n - 1;
    s.identifiers.reserve(n);
    s.categories.reserve(n);
    s.titleEnds.reserve(n);
    std::vector<BuildLeaf> leaves;
    leaves.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const KDTreeProtocol& o = object(objects[i]);
        const LocationCoordinate2D c = o.coordinate();
        KDTreeNode* leaf = new (nodes_ + i) KDTreeNode{c, c, c};
        s.identifiers.push_back(o.identifier());
        s.categories.push_back(o.categoryId());
        s.titles += o.title();
        s.titleEnds.push_back(s.titles.size());
        leaves.push_back({c.latitude, c.longitude, leaf, 0});
    }
    construct(leaves.data(), leaves.data() + n, 0, 0, nullptr, &root_);
    root_->leafCount = n == 1 ? 0 : static_cast<std::int32_t>(n);
}

KDTree::~KDTree() {
    // Freeing a hundred thousand nodes (their titles and identifiers) is left to a worker, so the
    // caller does not wait for it.
    if (!storage_ || nodeCount_ < 2) return;
    root_ = nodes_ = nullptr;
    std::shared_ptr<Storage> doomed(storage_.release());
    platform::OperationQueue::globalQueue().addOperation([doomed]() mutable { doomed.reset(); });
}

std::size_t KDTree::indexOf(const KDTreeNode& node) const {
    const std::ptrdiff_t i = &node - nodes_;
    return i >= 0 && static_cast<std::size_t>(i) < nodeCount_ ? static_cast<std::size_t>(i) : nodeCount_;
}

PoiIdentifier KDTree::identifier(const KDTreeNode& node) const {
    const std::size_t i = indexOf(node);
    if (i < leafCount_) return storage_->identifiers[i];
    if (i < nodeCount_) return static_cast<std::int32_t>(i - leafCount_);
    return {};
}

std::string_view KDTree::title(const KDTreeNode& node) const {
    const std::size_t i = indexOf(node);
    if (i >= leafCount_) return {};
    const std::size_t begin = i == 0 ? 0 : storage_->titleEnds[i - 1];
    return std::string_view(storage_->titles).substr(begin, storage_->titleEnds[i] - begin);
}

std::int64_t KDTree::categoryId(const KDTreeNode& node) const {
    const std::size_t i = indexOf(node);
    return i < leafCount_ ? storage_->categories[i] : 0;
}

double KDTree::splitAngleForSlope(double s) {
    const double a = std::fabs(s);
    return s * std::numbers::pi / 4 - s * (a - 1) * (0.2447 + 0.0663 * a);
}

std::int32_t KDTree::construct(BuildLeaf* first, BuildLeaf* last, std::int32_t depth, std::int32_t clusterId,
                               KDTreeNode* parent, KDTreeNode** slot) {
    const std::ptrdiff_t m = last - first;
    if (m == 1) {
        KDTreeNode* leaf = first->node;
        leaf->parent = parent;
        leaf->depth = depth;
        *slot = leaf;
        return 1;
    }
    KDTreeNode* node = new (nodes_ + leafCount_ + static_cast<std::size_t>(clusterId)) KDTreeNode{};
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
    if (i == 0 || i == m) i = m / 2;
    BuildLeaf* t = first + i;

    // Cluster numbers depth first, the right half before the left: a subtree of k leaves has
    // k - 1 clusters, so each half knows its numbers before the other is built and the two halves
    // of the root build at the same time without sharing anything.
    const std::int32_t rightId = clusterId + 1;
    const std::int32_t leftId = rightId + static_cast<std::int32_t>(last - t) - 1;
    std::int32_t leftCount = 0, rightCount = 0;
    if (depth > 0) {
        rightCount = construct(t, last, depth + 1, rightId, node, &node->right);
        leftCount = construct(first, t, depth + 1, leftId, node, &node->left);
    } else {
        auto done = std::make_shared<std::promise<std::int32_t>>();
        auto result = done->get_future();
        platform::OperationQueue::globalQueue().addOperation([this, t, last, depth, rightId, node, done] {
            done->set_value(construct(t, last, depth + 1, rightId, node, &node->right));
        });
        leftCount = construct(first, t, depth + 1, leftId, node, &node->left);
        rightCount = result.get();
    }
    node->leafCount = leftCount + rightCount;
    // The box holds the children's boxes (a leaf's is its place), the right one first.
    for (const KDTreeNode* child : {node->right, node->left}) {
        widen(*node, child->northWest);
        widen(*node, child->southEast);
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
    auto print = [this](auto&& self, const KDTreeNode* n) -> void {
        if (!n) return;
        const std::string indent(static_cast<std::size_t>(n->depth), '\t');
        char line[160];
        if (n->isLeaf()) {
            std::snprintf(line, sizeof line, "(%.2f, %.2f)", n->coordinate.latitude, n->coordinate.longitude);
            std::clog << indent << "Leaf " << identifierText(identifier(*n)) << ": " << line << '\n';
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
