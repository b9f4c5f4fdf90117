#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace platform {

void CollectionView::setUp() {
    ScrollView::setUp();
    setBackgroundColor(Color::systemBackgroundColor());
    if (!layout_) layout_ = std::make_shared<CollectionViewFlowLayout>();
    if (layout_->scrollDirection == CollectionViewScrollDirection::Vertical)
        panGestureRecognizer()->setAxis(PanGestureRecognizer::Axis::Vertical);
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout) {
    if (!layout) return;
    layout_ = std::move(layout);
    reloadData();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> d) {
    dataSource_ = std::move(d);
    reloadData();
}

void CollectionView::setCollectionDelegate(std::weak_ptr<CollectionViewDelegate> d) {
    collectionDelegate_ = d;
    setDelegate(std::move(d));
    reloadData();
}

void CollectionView::registerCell(const std::string& id, std::function<std::shared_ptr<CollectionViewCell>()> make) {
    cellMakers_[id] = std::move(make);
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& id,
                                               std::function<std::shared_ptr<CollectionReusableView>()> make) {
    supplementaryMakers_[kind + "/" + id] = std::move(make);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& id, const IndexPath&) {
    auto& pool = reuse_["cell/" + id];
    if (!pool.empty()) {
        auto c = std::static_pointer_cast<CollectionViewCell>(pool.back());
        pool.pop_back();
        c->setSelected(false);
        c->setHighlighted(false);
        c->prepareForReuse();
        return c;
    }
    auto it = cellMakers_.find(id);
    auto c = it != cellMakers_.end() ? it->second() : CollectionViewCell::create();
    c->setReuseIdentifierInternal("cell/" + id);
    return c;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                                         const std::string& id,
                                                                                         const IndexPath&) {
    std::string key = kind + "/" + id;
    auto& pool = reuse_[key];
    if (!pool.empty()) {
        auto v = pool.back();
        pool.pop_back();
        v->prepareForReuse();
        return v;
    }
    auto it = supplementaryMakers_.find(key);
    auto v = it != supplementaryMakers_.end() ? it->second() : CollectionReusableView::create();
    v->setReuseIdentifierInternal(key);
    return v;
}

int CollectionView::numberOfSections() {
    auto ds = dataSource();
    return ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
}

int CollectionView::numberOfItemsInSection(int s) {
    auto ds = dataSource();
    return ds && s >= 0 && s < numberOfSections() ? std::max(0, ds->collectionViewNumberOfItemsInSection(*this, s)) : 0;
}

void CollectionView::reloadData() {
    for (auto& [p, c] : visible_) {
        c->removeFromSuperview();
        reuse_[c->reuseIdentifier()].push_back(c);
    }
    visible_.clear();
    for (auto& [k, v] : supplementary_) {
        v->removeFromSuperview();
        reuse_[v->reuseIdentifier()].push_back(v);
    }
    supplementary_.clear();
    layout_->invalidateLayout();
    setNeedsLayout();
    if (window()) {
        ensureLayout();
        tile();
    }
}

void CollectionView::ensureLayout() {
    if (!layout_->isValid() || layout_->shouldInvalidateLayoutForBoundsChange(bounds())) {
        layout_->prepareLayout(*this);
        setContentSize(layout_->collectionViewContentSize());
        // Items whose place changed move to it on the next tile.
        for (auto& [p, c] : visible_)
            if (auto a = layout_->layoutAttributesForItemAtIndexPath(p)) c->setFrame(a->frame);
    }
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    ensureLayout();
    tile();
}

void CollectionView::tile() {
    if (tiling_) return;
    tiling_ = true;
    auto keep = sharedAs<CollectionView>();
    ensureLayout();
    auto ds = dataSource();
    auto dl = collectionDelegate();
    auto attrs = layout_->layoutAttributesForElementsInRect(bounds());
    std::set<IndexPath> wantedItems;
    std::set<std::pair<std::string, IndexPath>> wantedSupp;
    for (auto& a : attrs) {
        if (a.elementKind.empty()) wantedItems.insert(a.indexPath);
        else wantedSupp.insert({a.elementKind, a.indexPath});
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wantedItems.count(it->first)) { ++it; continue; }
        it->second->removeFromSuperview();
        reuse_[it->second->reuseIdentifier()].push_back(it->second);
        it = visible_.erase(it);
    }
    for (auto it = supplementary_.begin(); it != supplementary_.end();) {
        if (wantedSupp.count(it->first)) { ++it; continue; }
        it->second->removeFromSuperview();
        reuse_[it->second->reuseIdentifier()].push_back(it->second);
        it = supplementary_.erase(it);
    }
    for (auto& a : attrs) {
        if (!ds) break;
        if (a.elementKind.empty()) {
            auto it = visible_.find(a.indexPath);
            if (it != visible_.end()) { it->second->setFrame(a.frame); continue; }
            auto cell = ds->collectionViewCellForItemAtIndexPath(*this, a.indexPath);
            if (!cell) cell = CollectionViewCell::create();
            cell->setFrame(a.frame);
            cell->setSelected(selected_.count(a.indexPath) > 0);
            if (dl) dl->collectionViewWillDisplayCellForItemAtIndexPath(*this, *cell, a.indexPath);
            insertSubview(cell, 0);
            visible_[a.indexPath] = cell;
            cell->layoutIfNeeded();
        } else {
            auto key = std::make_pair(a.elementKind, a.indexPath);
            auto it = supplementary_.find(key);
            if (it != supplementary_.end()) { it->second->setFrame(a.frame); continue; }
            auto v = ds->collectionViewViewForSupplementaryElementOfKindAtIndexPath(*this, a.elementKind, a.indexPath);
            if (!v) continue;
            v->setFrame(a.frame);
            addSubview(v);
            supplementary_[key] = v;
        }
    }
    tiling_ = false;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& p) const {
    auto it = visible_.find(p);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    std::vector<std::shared_ptr<CollectionViewCell>> r;
    for (auto& [p, c] : visible_) r.push_back(c);
    return r;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> r;
    for (auto& [p, c] : visible_) r.push_back(p);
    return r;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    for (auto& [p, c] : visible_)
        if (c.get() == cell) return p;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
    ensureLayout();
    for (auto& a : layout_->layoutAttributesForElementsInRect({p.x - 1, p.y - 1, 2, 2}))
        if (a.elementKind.empty() && a.frame.contains(p)) return a.indexPath;
    return std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(const std::string& kind,
                                                                                        const IndexPath& p) const {
    auto it = supplementary_.find({kind, p});
    return it == supplementary_.end() ? nullptr : it->second;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& p) {
    ensureLayout();
    return layout_->layoutAttributesForItemAtIndexPath(p);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& p, CollectionViewScrollPosition pos, bool animated) {
    auto a = layoutAttributesForItemAtIndexPath(p);
    if (!a) return;
    Rect r = a->frame;
    Rect b = bounds();
    Point o = contentOffset();
    EdgeInsets in = adjustedContentInset();
    switch (pos) {
        case CollectionViewScrollPosition::Top: o.y = r.minY() - in.top; break;
        case CollectionViewScrollPosition::CenteredVertically: o.y = r.midY() - (b.height() - in.top - in.bottom) / 2 - in.top; break;
        case CollectionViewScrollPosition::Bottom: o.y = r.maxY() - b.height() + in.bottom; break;
        case CollectionViewScrollPosition::Left: o.x = r.minX() - in.left; break;
        case CollectionViewScrollPosition::CenteredHorizontally: o.x = r.midX() - b.width() / 2; break;
        case CollectionViewScrollPosition::Right: o.x = r.maxX() - b.width() + in.right; break;
        case CollectionViewScrollPosition::None: scrollRectToVisible(r, animated); return;
    }
    Point mn = minimumContentOffset(), mx = maximumContentOffset();
    o = {std::clamp(o.x, mn.x, mx.x), std::clamp(o.y, mn.y, mx.y)};
    setContentOffset(o, animated);
}

void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> p, bool animated, CollectionViewScrollPosition pos) {
    if (!allowsMultiple_) {
        for (auto& s : selected_)
            if (auto c = cellForItemAtIndexPath(s)) c->setSelected(false);
        selected_.clear();
    }
    if (!p) return;
    selected_.insert(*p);
    if (auto c = cellForItemAtIndexPath(*p)) c->setSelected(true);
    if (pos != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(*p, pos, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& p, bool) {
    selected_.erase(p);
    if (auto c = cellForItemAtIndexPath(p)) c->setSelected(false);
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event& event) {
    ScrollView::touchesBegan(touches, event);
    touched_.reset();
    if (!allowsSelection_ || touches.empty()) return;
    touched_ = indexPathForItemAtPoint(touches.front()->locationInView(this));
    if (touched_)
        if (auto c = cellForItemAtIndexPath(*touched_)) c->setHighlighted(true);
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event& event) {
    ScrollView::touchesEnded(touches, event);
    if (!touched_) return;
    IndexPath p = *touched_;
    touched_.reset();
    if (auto c = cellForItemAtIndexPath(p)) c->setHighlighted(false);
    auto keep = sharedAs<CollectionView>();
    auto dl = collectionDelegate();
    if (allowsMultiple_ && selected_.count(p)) {
        deselectItemAtIndexPath(p, false);
        if (dl) dl->collectionViewDidDeselectItemAtIndexPath(*this, p);
        return;
    }
    if (dl && !dl->collectionViewShouldSelectItemAtIndexPath(*this, p)) return;
    if (!allowsMultiple_) {
        auto old = selected_;
        for (auto& s : old) {
            if (s == p) continue;
            deselectItemAtIndexPath(s, false);
            if (dl) dl->collectionViewDidDeselectItemAtIndexPath(*this, s);
        }
    }
    selected_.insert(p);
    if (auto c = cellForItemAtIndexPath(p)) c->setSelected(true);
    if (dl) dl->collectionViewDidSelectItemAtIndexPath(*this, p);
}

void CollectionView::touchesCancelled(const TouchSet& touches, const Event& event) {
    ScrollView::touchesCancelled(touches, event);
    if (touched_)
        if (auto c = cellForItemAtIndexPath(*touched_)) c->setHighlighted(false);
    touched_.reset();
}

}  // namespace platform
