// The clustering tree: its build (split angles, shapes of point sets) and its answers for map
// regions (counts that fit, world views, the antimeridian).
#include <cmath>
#include <numbers>
#include <set>

#include "poi/KDTree.h"
#include "tests/support/NumberedNames.h"

using namespace skyvela;

namespace {

std::vector<TempPoi> points(const std::vector<platform::LocationCoordinate2D>& coordinates) {
    std::vector<TempPoi> list;
    std::int32_t pid = 1;
    for (auto c : coordinates) {
        list.emplace_back(testsupport::numbered("p", pid), c, PoiIdentifier(pid), pid % 3);
        ++pid;
    }
    return list;
}

platform::CoordinateRegion region(double lat, double lon, double dLat, double dLon) { return {{lat, lon}, {dLat, dLon}}; }

// Every leaf below a node, in order.
void leaves(const KDTreeNode* n, std::vector<const KDTreeNode*>& out) {
    if (!n) return;
    if (n->isLeaf()) {
        out.push_back(n);
        return;
    }
    leaves(n->left, out);
    leaves(n->right, out);
}

std::int64_t height(const KDTreeNode* n) { return !n || n->isLeaf() ? 0 : 1 + std::max(height(n->left), height(n->right)); }

std::size_t countLeavesIn(const std::vector<const KDTreeNode*>& nodes) {
    std::size_t n = 0;
    for (auto* node : nodes) n += node->isLeaf() ? 1 : static_cast<std::size_t>(node->leafCount);
    return n;
}

}  // namespace

TEST(KDTree, SplitAngleApproximatesTheArctangentAsItStands) {
    const struct { double slope, theta; } cases[] = {
        {0, 0}, {0.5, 0.4622}, {1, std::numbers::pi / 4}, {2, 0.8162}, {10, -73.839}, {-1, -std::numbers::pi / 4}};
    for (const auto& c : cases) EXPECT_NEAR(KDTree::splitAngleForSlope(c.slope), c.theta, 5e-4) << "slope " << c.slope;
}

TEST(KDTree, ShapesOfPointSets) {
    // Empty: nothing at all.
    KDTree empty(std::vector<TempPoi>{});
    EXPECT_EQ(empty.nodeCount(), 0u);
    EXPECT_EQ(empty.root(), nullptr);
    EXPECT_FALSE(empty.objectsForMapRegion(region(0, 0, 180, 360), 55));

    // One object: the root is a leaf answered when the box holds it.
    KDTree one(points({{46, 7}}));
    EXPECT_EQ(one.nodeCount(), 1u);
    ASSERT_TRUE(one.root()->isLeaf());
    EXPECT_EQ(one.root()->leafCount, 0);
    auto found = one.objectsForMapRegion(region(46, 7, 1, 1), 55);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(one.identifier(*(*found)[0])), 1);
    EXPECT_EQ(one.title(*(*found)[0]), "p1");

    const struct {
        const char* what;
        std::vector<platform::LocationCoordinate2D> coordinates;
        double cosine, sine;  // of the root's split
    } cases[] = {
        {"one place", std::vector<platform::LocationCoordinate2D>(16, {10, 20}), 0, 1},
        {"one meridian", {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}}, 0, 1},
        {"one parallel", {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}}, 1, 0},
    };
    for (const auto& c : cases) {
        KDTree tree(points(c.coordinates));
        const std::size_t n = c.coordinates.size();
        EXPECT_EQ(tree.nodeCount(), 2 * n - 1) << c.what;
        EXPECT_EQ(tree.root()->leafCount, static_cast<std::int64_t>(n)) << c.what;
        EXPECT_NEAR(tree.root()->splitCos, c.cosine, 1e-12) << c.what;
        EXPECT_NEAR(tree.root()->splitSin, c.sine, 1e-12) << c.what;
        EXPECT_EQ(height(tree.root()), static_cast<std::int64_t>(std::log2(static_cast<double>(n)))) << c.what << ": balanced";
        std::vector<const KDTreeNode*> all;
        leaves(tree.root(), all);
        EXPECT_EQ(all.size(), n) << c.what;
    }
}

TEST(KDTree, BoxesCentroidsAndAncestors) {
    KDTree tree(points({{10, 10}, {12, 11}, {-5, 30}, {-6, 31}, {40, -20}, {41, -21}, {0, 0}}));
    const KDTreeNode* root = tree.root();
    EXPECT_DOUBLE_EQ(root->northWest.latitude, 41);
    EXPECT_DOUBLE_EQ(root->northWest.longitude, -21);
    EXPECT_DOUBLE_EQ(root->southEast.latitude, -6);
    EXPECT_DOUBLE_EQ(root->southEast.longitude, 31);
    EXPECT_NEAR(root->coordinate.latitude, 92.0 / 7, 1e-12);
    std::vector<const KDTreeNode*> all;
    leaves(root, all);
    std::set<std::int64_t> clusterIds;
    for (auto* leaf : all) {
        // Each leaf's own identifier, title and category (kept beside the nodes).
        const std::int32_t id = std::get<std::int32_t>(tree.identifier(*leaf));
        EXPECT_EQ(tree.title(*leaf), testsupport::numbered("p", id));
        EXPECT_EQ(tree.categoryId(*leaf), id % 3);
        EXPECT_TRUE(KDTree::isNodeChildOfNode(leaf, root));
        EXPECT_FALSE(KDTree::isNodeChildOfNode(root, leaf));
        for (auto* p = leaf->parent; p; p = p->parent) clusterIds.insert(std::get<std::int32_t>(tree.identifier(*p)));
    }
    EXPECT_FALSE(KDTree::isNodeChildOfNode(root, root));
    EXPECT_EQ(clusterIds.size(), 6u);  // numbers 0..5, each once
    EXPECT_EQ(*clusterIds.rbegin(), 5);
    // Clusters are numbered depth first from the root, its right half before its left.
    EXPECT_EQ(std::get<std::int32_t>(tree.identifier(*root)), 0);
    EXPECT_EQ(tree.title(*root), "");
    EXPECT_EQ(tree.categoryId(*root), 0);
    const std::int32_t rightLeaves = root->right->isLeaf() ? 1 : root->right->leafCount;
    if (!root->right->isLeaf()) {
        EXPECT_EQ(std::get<std::int32_t>(tree.identifier(*root->right)), 1);
    }
    EXPECT_EQ(std::get<std::int32_t>(tree.identifier(*root->left)), rightLeaves);
}

TEST(KDTree, QueriesFitTheMaximum) {
    std::vector<platform::LocationCoordinate2D> grid;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) grid.push_back({-40 + 2.0 * i, -40 + 2.0 * j});
    KDTree tree(points(grid));
    const struct { std::int32_t k; } cases[] = {{1}, {5}, {55}, {2000}};
    for (const auto& c : cases) {
        auto found = tree.objectsForMapRegion(region(0, 0, 100, 100), c.k);
        ASSERT_TRUE(found) << c.k;
        EXPECT_LE(found->size(), static_cast<std::size_t>(c.k));
        EXPECT_EQ(countLeavesIn(*found), grid.size()) << "every point is in one marker, K " << c.k;
    }
    // K 0 answers nothing: the first level ends the walk before it can be the best.
    EXPECT_FALSE(tree.objectsForMapRegion(region(0, 0, 100, 100), 0));
    // A small region: only points near it.
    auto near = tree.objectsForMapRegion(region(0, 0, 3, 3), 55);
    ASSERT_TRUE(near);
    for (auto* n : *near) {
        EXPECT_LE(std::fabs(n->northWest.latitude), 1.8 + 1e-9);
        EXPECT_LE(std::fabs(n->southEast.longitude), 1.8 + 1e-9);
    }
}

TEST(KDTree, WorldViewListsTheFarNorthAndSouth) {
    // A world view centred on the equator reaches the Alps and the far south too, and both
    // hemispheres of longitude.
    KDTree tree(points({{46.5, 8}, {61, 7}, {-54, -68}, {35, 139}, {40, -105}, {-33, 151}, {0, 0}}));
    auto found = tree.objectsForMapRegion(region(0, 0, 150, 360), 55);
    ASSERT_TRUE(found);
    EXPECT_EQ(countLeavesIn(*found), 7u);
}

TEST(KDTree, NothingAcrossTheAntimeridian) {
    KDTree tree(points({{-17, 178}, {-17, -179}, {-18, 179.5}}));
    // Centred at 179 E, 4 degrees wide: -179 lies across the line and is not found.
    auto found = tree.objectsForMapRegion(region(-17, 179, 4, 4), 55);
    ASSERT_TRUE(found);
    std::set<std::int64_t> ids;
    for (auto* n : *found) {
        ASSERT_TRUE(n->isLeaf());
        ids.insert(std::get<std::int32_t>(tree.identifier(*n)));
    }
    EXPECT_EQ(ids, (std::set<std::int64_t>{1, 3}));
}

TEST(KDTree, BranchesFollowTheRegionCorners) {
    KDTree tree(points({{0, -10}, {0, -9}, {0, 9}, {0, 10}}));
    const KDTreeNode& root = *tree.root();  // split by longitude at 0
    EXPECT_EQ(KDTree::branchToVisitForNode(root, region(0, -5, 2, 2)), KDTree::BranchLeft);
    EXPECT_EQ(KDTree::branchToVisitForNode(root, region(0, 5, 2, 2)), KDTree::BranchRight);
    EXPECT_EQ(KDTree::branchToVisitForNode(root, region(0, 0, 2, 2)), KDTree::BranchLeft | KDTree::BranchRight);
}
