#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/ui/CollectionView.h"

namespace platform {

void CollectionViewFlowLayout::prepareLayout(CollectionView& cv) {
    all_.clear();
    valid_ = true;
    preparedFor_ = cv.bounds().size;
    auto ds = cv.dataSource();
    auto dl = cv.collectionDelegate();
    bool vertical = scrollDirection == CollectionViewScrollDirection::Vertical;
    Size view = cv.bounds().size;
    EdgeInsets adj = cv.adjustedContentInset();
    // The length available across the scrolling direction.
    double across = vertical ? view.width - adj.left - adj.right : view.height - adj.top - adj.bottom;
    double along = 0;  // position in the scrolling direction
    int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(cv)) : 0;
    double maxAcross = 0;
    for (int s = 0; s < sections; ++s) {
        EdgeInsets inset = dl ? dl->collectionViewLayoutInsetForSectionAtIndex(cv, s).value_or(sectionInset) : sectionInset;
        double lineSpacing = dl ? dl->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(cv, s).value_or(minimumLineSpacing)
                                : minimumLineSpacing;
        double itemSpacing = dl ? dl->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(cv, s).value_or(minimumInteritemSpacing)
                                : minimumInteritemSpacing;
        Size header = dl ? dl->collectionViewLayoutReferenceSizeForHeaderInSection(cv, s).value_or(headerReferenceSize)
                         : headerReferenceSize;
        Size footer = dl ? dl->collectionViewLayoutReferenceSizeForFooterInSection(cv, s).value_or(footerReferenceSize)
                         : footerReferenceSize;
        double headerLen = vertical ? header.height : header.width;
        if (headerLen > 0) {
            Rect f = vertical ? Rect{0, along, view.width - adj.left - adj.right, headerLen}
                              : Rect{along, 0, headerLen, view.height - adj.top - adj.bottom};
            all_.push_back({{s, 0}, f, kElementKindSectionHeader});
            along += headerLen;
        }
        along += vertical ? inset.top : inset.left;
        double lo = vertical ? inset.left : inset.top;
        double hi = across - (vertical ? inset.right : inset.bottom);
        int items = std::max(0, ds->collectionViewNumberOfItemsInSection(cv, s));
        // Lines: items fill a line left to right, spread to the ends (flow layout justification).
        int i = 0;
        while (i < items) {
            std::vector<std::pair<int, Size>> line;
            double used = 0;
            while (i < items) {
                Size sz = dl ? dl->collectionViewLayoutSizeForItemAtIndexPath(cv, {s, i}).value_or(itemSize) : itemSize;
                double len = vertical ? sz.width : sz.height;
                double need = line.empty() ? len : used + itemSpacing + len;
                if (!line.empty() && lo + need > hi + 1e-9) break;
                line.push_back({i, sz});
                used = need;
                ++i;
            }
            double thickness = 0;
            for (auto& [idx, sz] : line) thickness = std::max(thickness, vertical ? sz.height : sz.width);
            double gap = line.size() > 1 ? std::max(itemSpacing, (hi - lo - (used - itemSpacing * (line.size() - 1))) /
                                                                     (line.size() - 1))
                                         : 0;
            double pos = lo;
            // A lone item in its line is centred.
            if (line.size() == 1) pos = lo + std::max(0.0, (hi - lo - used) / 2);
            for (auto& [idx, sz] : line) {
                double len = vertical ? sz.width : sz.height;
                double t = vertical ? sz.height : sz.width;
                double off = (thickness - t) / 2;
                Rect f = vertical ? Rect{pos, along + off, sz.width, sz.height} : Rect{along + off, pos, sz.width, sz.height};
                all_.push_back({{s, idx}, f, {}});
                maxAcross = std::max(maxAcross, pos + len);
                pos += len + gap;
            }
            along += thickness;
            if (i < items) along += lineSpacing;
        }
        along += vertical ? inset.bottom : inset.right;
        double footerLen = vertical ? footer.height : footer.width;
        if (footerLen > 0) {
            Rect f = vertical ? Rect{0, along, view.width - adj.left - adj.right, footerLen}
                              : Rect{along, 0, footerLen, view.height - adj.top - adj.bottom};
            all_.push_back({{s, 0}, f, kElementKindSectionFooter});
            along += footerLen;
        }
    }
    contentSize_ = vertical ? Size{across, along} : Size{along, across};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& r) const {
    std::vector<CollectionViewLayoutAttributes> out;
    for (auto& a : all_)
        if (a.frame.intersects(r) && !a.frame.intersection(r).isEmpty()) out.push_back(a);
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& p) const {
    for (auto& a : all_)
        if (a.elementKind.empty() && a.indexPath == p) return a;
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& p) const {
    for (auto& a : all_)
        if (a.elementKind == kind && a.indexPath.section == p.section) return a;
    return std::nullopt;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& b) const {
    return !(b.size == preparedFor_);
}

}  // namespace platform
