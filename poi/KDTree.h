#pragma once
// The clustering tree of the points map. Each set of points is split across the least-squares
// line of latitude on longitude through its centroid (latitude and longitude taken as plane
// coordinates: no projection, no wrap at the antimeridian), so for any visible region the tree
// answers the deepest complete level of nodes whose count fits the markers allowed: each node a
// point (leaf) or a cluster (inner node). Built once from a fixed set; queried on the main thread.
// Half of the root is built on a background queue; releasing the tree frees its nodes on one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/map/MapGeometry.h"
#include "shell/KDTreeProtocol.h"
#include "shell/TempPoi.h"

namespace skyvela {

// A node is kept small (96 bytes): a tree of 100,000 points holds 200,000 of them, and the
// build's cost is mostly writing them. What only leaves have (identifier, title, category) lives
// in the tree's side arrays, read through `KDTree::identifier`, `title` and `categoryId`.
struct KDTreeNode {
    platform::LocationCoordinate2D coordinate;  // leaf: the object's; inner node: the centroid
    platform::LocationCoordinate2D northWest = platform::kLocationCoordinate2DInvalid;
    platform::LocationCoordinate2D southEast = platform::kLocationCoordinate2DInvalid;
    double splitCos = 0, splitSin = 0;  // the split axis (longitude component first); inner nodes
    KDTreeNode* left = nullptr;
    KDTreeNode* right = nullptr;
    KDTreeNode* parent = nullptr;
    std::int32_t depth = 0;
    std::int32_t leafCount = 0;  // 0 on leaves; the root of a one-object tree is a leaf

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

    // A leaf's object identifier; an inner node's cluster number (0 for the root, then its right
    // half before its left, depth first).
    PoiIdentifier identifier(const KDTreeNode& node) const;
    // A leaf's title and category; empty and 0 for an inner node.
    std::string_view title(const KDTreeNode& node) const;
    std::int64_t categoryId(const KDTreeNode& node) const;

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
    struct Storage;
    template <typename Objects>
    void load(const Objects& objects);
    std::int32_t construct(BuildLeaf* first, BuildLeaf* last, std::int32_t depth, std::int32_t clusterId, KDTreeNode* parent,
                           KDTreeNode** slot);
    std::size_t indexOf(const KDTreeNode& node) const;

    std::unique_ptr<Storage> storage_;
    KDTreeNode* nodes_ = nullptr;  // leaves first, then the inner nodes by cluster number
    KDTreeNode* root_ = nullptr;
    std::size_t nodeCount_ = 0;
    std::size_t leafCount_ = 0;
};

}  // namespace skyvela
