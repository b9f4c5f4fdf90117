#pragma once
// Places the items of a collection view in lines that wrap (rows when scrolling vertically,
// columns when scrolling horizontally), with section insets, spacings and headers/footers;
// sizes may come per item from the collection view's delegate.
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/IndexPath.h"

namespace platform {

class CollectionView;

enum class CollectionViewScrollDirection { Vertical, Horizontal };

struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    Rect frame;
    std::string elementKind;  // empty for cells, else the supplementary kind
};

class CollectionViewFlowLayout {
public:
    static constexpr const char* kElementKindSectionHeader = "header";
    static constexpr const char* kElementKindSectionFooter = "footer";

    virtual ~CollectionViewFlowLayout() = default;

    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize, footerReferenceSize;
    CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::Vertical;

    // Computes every position; called by the collection view when it lays out.
    virtual void prepareLayout(CollectionView& cv);
    virtual Size collectionViewContentSize() const { return contentSize_; }
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& p) const;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, const IndexPath& p) const;
    // Lay out again when the bounds' size changes.
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const;
    void invalidateLayout() { valid_ = false; }
    bool isValid() const { return valid_; }

protected:
    std::vector<CollectionViewLayoutAttributes> all_;
    Size contentSize_;
    Size preparedFor_;
    bool valid_ = false;
};

}  // namespace platform
