#pragma once
// A scrolling collection of items in sections, placed by a flow layout and tiled like a table:
// only visible items have cells, reused by identifier; headers and footers are supplementary
// views. A tap selects an item.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ScrollView.h"

namespace platform {

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView& cv) { return 1; }
    virtual int collectionViewNumberOfItemsInSection(CollectionView& cv, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv,
                                                                                     const IndexPath& p) = 0;
    virtual std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        CollectionView& cv, const std::string& kind, const IndexPath& p) {
        return nullptr;
    }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView& cv, const IndexPath& p) { return true; }
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView& cv, const IndexPath& p) {}
    virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView& cv, const IndexPath& p) {}
    virtual void collectionViewWillDisplayCellForItemAtIndexPath(CollectionView& cv, CollectionViewCell& cell,
                                                                 const IndexPath& p) {}
    // Flow layout questions; not implemented: the layout's own values.
    virtual std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView& cv, const IndexPath& p) {
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(CollectionView& cv, int section) {
        return std::nullopt;
    }
    virtual std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(CollectionView& cv, int s) {
        return std::nullopt;
    }
    virtual std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(CollectionView& cv, int s) {
        return std::nullopt;
    }
    virtual std::optional<Size> collectionViewLayoutReferenceSizeForHeaderInSection(CollectionView& cv, int s) {
        return std::nullopt;
    }
    virtual std::optional<Size> collectionViewLayoutReferenceSizeForFooterInSection(CollectionView& cv, int s) {
        return std::nullopt;
    }
};

enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

class CollectionView : public ScrollView {
public:
    static std::shared_ptr<CollectionView> create(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout) {
        return makeShared<CollectionView>(frame, std::move(layout));
    }

    CollectionViewFlowLayout& collectionViewLayout() const { return *layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> d);
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
    void setCollectionDelegate(std::weak_ptr<CollectionViewDelegate> d);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool a) { allowsMultiple_ = a; }

    void registerCell(const std::string& identifier, std::function<std::shared_ptr<CollectionViewCell>()> make);
    void registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                   std::function<std::shared_ptr<CollectionReusableView>()> make);
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& p);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& identifier,
                                                                             const IndexPath& p);

    void reloadData();
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>&) { reloadData(); }
    void reloadSections(const std::set<int>&) { reloadData(); }
    int numberOfSections();
    int numberOfItemsInSection(int section);
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& p) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point p);
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind,
                                                                            const IndexPath& p) const;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& p);

    void scrollToItemAtIndexPath(const IndexPath& p, CollectionViewScrollPosition position, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    void selectItemAtIndexPath(std::optional<IndexPath> p, bool animated, CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath& p, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
        : ScrollView(frame), layout_(std::move(layout)) {}
    void setUp() override;
    void contentOffsetDidChange() override { tile(); }

private:
    void ensureLayout();
    void tile();
    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
    bool allowsSelection_ = true, allowsMultiple_ = false;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<CollectionReusableView>> supplementary_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> reuse_;
    std::map<std::string, std::function<std::shared_ptr<CollectionViewCell>()>> cellMakers_;
    std::map<std::string, std::function<std::shared_ptr<CollectionReusableView>()>> supplementaryMakers_;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    bool tiling_ = false;
};

}  // namespace platform
