#pragma once
// The clustering tree of the points map. Each set of points is split across the least-squares
// line of latitude on longitude through its centroid (latitude and longitude taken as plane
// coordinates: no projection, no wrap at the antimeridian), so for any visible region the tree
// answers the deepest complete level of nodes whose count fits the markers allowed: each node a
// point (leaf) or a cluster (inner node). Built once from a fixed set; queried on the main thread.
// Half of the root is built on a background queue; releasing the tree frees its nodes on one.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/MapGeometry.h"
#include "shell/KDTreeProtocol.h"
#include "shell/TempPoi.h"

namespace skyvela {

struct KDTreeNode {
    PoiIdentifier identifier;  // leaf: the object's; inner node: the cluster number
    std::int64_t categoryId = 0;
    std::string title;  // leaves only
    double splitCos = 0, splitSin = 0;  // the split axis (longitude component first); inner nodes
    platform::LocationCoordinate2D coordinate;  // leaf: the object's; inner node: the centroid
    KDTreeNode* left = nullptr;
    KDTreeNode* right = nullptr;
    KDTreeNode* parent = nullptr;
    std::int64_t depth = 0;
    std::int64_t leafCount = 0;  // 0 on leaves; the root of a one-object tree is a leaf
    platform::LocationCoordinate2D northWest = platform::kLocationCoordinate2DInvalid;
    platform::LocationCoordinate2D southEast = platform::kLocationCoordinate2DInvalid;

    bool isLeaf() const { return left == nullptr && right == nullptr; }
};

class KDTree {
public:
    enum Branch : int { BranchLeft = 2, BranchRight = 4 };

    explicit KDTree(const std::vector<const KDTreeProtocol*>& objects);
    explicit KDTree(const std::vector<TempPoi>& objects);
    ~KDTree();
    KDTree(const KDTree&) = delete;
    KDTree& operator=(const KDTree&) = delete;

    std::size_t nodeCount() const { return nodeCount_; }
    const KDTreeNode* root() const { return root_; }

    // The nodes to show for a region (centre, spans in degrees): the deepest level of the tree,
    // counting the leaves met above it, whose nodes inside the region (enlarged 1.2 times) are at
    // most `maxObjects`; none when no level fits. `depth` is not consulted.
    std::optional<std::vector<const KDTreeNode*>> objectsForMapRegion(const platform::CoordinateRegion& region,
                                                                      std::int32_t maxObjects, std::int32_t depth = 0) const;
    // b is a proper ancestor of a.
    static bool isNodeChildOfNode(const KDTreeNode* a, const KDTreeNode* b);
    // BranchLeft and/or BranchRight: the sides of the node's split the region reaches.
    static int branchToVisitForNode(const KDTreeNode& node, const platform::CoordinateRegion& region);
    // The split angle for a slope (an arctangent approximation, used as it stands for any slope).
    static double splitAngleForSlope(double slope);
    // One line per node, preorder, to the log.
    void printTree() const;

    // What the build moves around while it partitions: a leaf's place and its node, kept in one
    // small contiguous record so the passes over a range do not chase the large nodes.
    struct BuildLeaf {
        double latitude;
        double longitude;
        KDTreeNode* node;
        std::int64_t side;  // -1 left, +1 right, 0 not known for the current split
    };

private:
    void build(std::vector<BuildLeaf>& leaves);
    std::int64_t construct(BuildLeaf* first, BuildLeaf* last, std::int64_t depth, KDTreeNode* parent, KDTreeNode** slot);
    KDTreeNode* newInnerNode();
    void widen(KDTreeNode& node, platform::LocationCoordinate2D c, bool locked);

    std::unique_ptr<std::vector<KDTreeNode>> nodes_;  // leaves first, then the inner nodes
    KDTreeNode* root_ = nullptr;
    std::size_t nodeCount_ = 0;
    std::size_t leafCount_ = 0;
    std::uint64_t currentClusterId_ = 0;
    std::mutex lock_;
};

}  // namespace skyvela
