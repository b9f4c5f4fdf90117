#include "ui/KTGridView.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/ui/MainClock.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace skyvela {

using platform::Point;
using platform::Rect;
using platform::ScrollView;

// --- Section -------------------------------------------------------------------------------------

std::shared_ptr<KTGridViewSection> KTGridViewSection::create(Rect frame) {
    return platform::makeShared<KTGridViewSection>(frame);
}

void KTGridViewSection::setUp() {
    View::setUp();
    auto self = std::static_pointer_cast<KTGridViewSection>(shared_from_this());
    for (auto* slot : {&gridView_, &headerView_}) {
        auto sv = ScrollView::create(bounds());
        sv->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(self));
        sv->setClipsToBounds(true);
        sv->setScrollEnabled(true);
        sv->setShowsHorizontalScrollIndicator(false);
        sv->setShowsVerticalScrollIndicator(false);
        sv->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        sv->setContentInsetAdjustmentBehavior(platform::ContentInsetAdjustmentBehavior::Never);
        addSubview(sv);
        *slot = sv;
    }
    gridView_->setScrollsToTop(true);
    headerView_->setScrollsToTop(false);
    headerView_->setBounces(false);
    bringSubviewToFront(headerView_.get());
}

void KTGridViewSection::reloadData() {
    for (ScrollView* sv : {headerView_.get(), gridView_.get()}) {
        const auto subviews = sv->subviews();
        for (const auto& v : subviews)
            if (dynamic_cast<KTGridViewCell*>(v.get())) v->removeFromSuperview();
    }
    auto ds = owner_ ? owner_->dataSource() : nullptr;
    if (!ds) return;
    gridView_->setDirectionalLockEnabled(owner_->directionalLockEnabled);
    headerView_->setDirectionalLockEnabled(owner_->directionalLockEnabled);
    numberOfRow_ = ds->numberOfRowsInGridView(*owner_);
    numberOfCol_ = ds->gridViewNumberOfColsInSection(*owner_, sectionIndex_);
    colOriginXs_.clear();
    colWidths_.clear();
    float origin = 0;
    for (unsigned long i = 0; i < numberOfCol_; ++i) {
        colOriginXs_.push_back(origin);
        const float width = static_cast<float>(
            ds->gridViewWidthForColAtIndexPath(*owner_, KTGridIndexPath::make(i, 0, sectionIndex_)));
        colWidths_.push_back(width);
        origin += width;
    }
    const double W = origin;
    const double sectionWidth = bounds().width(), sectionHeight = bounds().height();
    const double headerHeight = owner_->headerHeight, cellHeight = owner_->cellHeight;
    headerView_->setFrame({0, 0, sectionWidth, headerHeight});
    headerView_->setContentSize({W, headerHeight});
    gridView_->setFrame({0, headerHeight - 1, sectionWidth, sectionHeight - headerHeight + 1});
    gridView_->setContentSize({W, cellHeight * static_cast<double>(numberOfRow_)});
    scrollViewDidScroll(*headerView_);
    scrollViewDidScroll(*gridView_);
}

std::optional<KTGridIndexPath> KTGridViewSection::indexPathForCol(unsigned long col, unsigned long row) const {
    // An empty section has no cell to clamp to.
    if (numberOfCol_ == 0 || numberOfRow_ == 0) return std::nullopt;
    return KTGridIndexPath::make(std::min(col, numberOfCol_ - 1), std::min(row, numberOfRow_ - 1), sectionIndex_);
}

std::optional<KTGridIndexPath> KTGridViewSection::indexPathForColAtPoint(Point p) const {
    const double x = std::max(0.0, p.x), y = std::max(0.0, p.y);
    unsigned long col = numberOfCol_ == 0 ? 0 : numberOfCol_ - 1;
    for (unsigned long i = 1; i < colOriginXs_.size(); ++i) {
        if (x < colOriginXs_[i]) {
            col = i - 1;
            break;
        }
    }
    const float cellHeight = owner_ ? static_cast<float>(owner_->cellHeight) : 0.0f;
    const float rowF = cellHeight > 0 ? std::floor(static_cast<float>(y) / cellHeight) : 0.0f;
    return indexPathForCol(col, static_cast<unsigned long>(rowF));
}

Rect KTGridViewSection::frameForCol(unsigned long col, unsigned long row) const {
    if (col >= numberOfCol_ || row >= numberOfRow_ || !owner_) return {};
    const double h = owner_->cellHeight;
    return {colOriginXs_[col], h * static_cast<double>(row), colWidths_[col], h};
}

KTGridViewCell* KTGridViewSection::cellInView(ScrollView& scrollView, const KTGridIndexPath& path) const {
    for (const auto& v : scrollView.subviews())
        if (auto* cell = dynamic_cast<KTGridViewCell*>(v.get()); cell && cell->indexPath() == path) return cell;
    return nullptr;
}

void KTGridViewSection::refreshScrollView(ScrollView& sv) {
    if (!owner_) return;
    const bool isGrid = &sv == gridView_.get();
    const Rect visible{sv.contentOffset(), sv.frame().size};

    std::unordered_set<KTGridIndexPath, KTGridIndexPathHash> shown;
    const auto subviews = sv.subviews();
    for (const auto& v : subviews) {
        auto cell = std::dynamic_pointer_cast<KTGridViewCell>(v);
        if (!cell) continue;
        if (cell->frame().intersects(visible)) {
            shown.insert(cell->indexPath());
        } else {
            owner_->enqueueReusableCell(cell);
            cell->removeFromSuperview();
        }
    }

    auto ds = owner_->dataSource();
    if (ds) {
        const auto first = indexPathForColAtPoint(sv.contentOffset());
        if (first) {
            const float cellHeight = static_cast<float>(owner_->cellHeight);
            const unsigned long rowsToScan =
                isGrid && cellHeight > 0
                    ? static_cast<unsigned long>(std::ceil(static_cast<float>(bounds().height()) / cellHeight)) + 1
                    : 1;
            const float firstWidth = static_cast<float>(ds->gridViewWidthForColAtIndexPath(*owner_, *first));
            const unsigned long colsToScan =
                firstWidth > 0
                    ? static_cast<unsigned long>(std::ceil(static_cast<float>(bounds().width()) / firstWidth)) + 1
                    : numberOfCol_;
            const unsigned long rowEnd = std::min(first->row + rowsToScan, numberOfRow_);
            const unsigned long colEnd = std::min(first->col + colsToScan, numberOfCol_);
            for (unsigned long r = first->row; r < rowEnd; ++r) {
                for (unsigned long c = first->col; c < colEnd; ++c) {
                    const auto path = indexPathForCol(c, r);
                    if (!path || shown.count(*path)) continue;
                    const Rect frame = frameForCol(c, r);
                    if (!frame.intersects(visible)) continue;
                    auto cell = isGrid ? ds->gridViewCellForColAtIndexPath(*owner_, *path)
                                       : ds->gridViewHeaderForColAtIndexPath(*owner_, *path);
                    if (!cell) continue;
                    cell->setIndexPath(*path);
                    cell->setIsLastRow(r == numberOfRow_ - 1);
                    cell->setIsLastColumn(c == numberOfCol_ - 1);
                    cell->setFrame(frame);
                    sv.insertSubview(cell, 0);
                    if (isGrid) {
                        const bool selected = owner_->isIndexPathSelected(*path);
                        if (cell->selected() != selected) cell->setSelected(selected);
                    } else if (cell->selected()) {
                        cell->setSelected(false);
                    }
                    owner_->willDisplayCell(*cell, *path);
                }
            }
        }
    }

    if (!isGrid) return;
    for (const auto& path : shown) {
        if (auto* cell = cellInView(sv, path)) {
            const bool selected = owner_->isIndexPathSelected(path);
            if (cell->selected() != selected) cell->setSelected(selected, owner_->selectAnimated);
        }
    }
}

void KTGridViewSection::scrollViewDidScroll(ScrollView& sv) {
    if (syncing_) {
        refreshScrollView(sv);
        return;
    }
    syncing_ = true;
    const bool isGrid = &sv == gridView_.get();
    if (!isGrid) {
        gridView_->setContentOffset({headerView_->contentOffset().x, gridView_->contentOffset().y});
    } else {
        headerView_->setContentOffset({std::max(gridView_->contentOffset().x, 0.0), 0});
    }
    refreshScrollView(sv);
    syncing_ = false;
    if (isGrid && owner_) owner_->scrollFromSection(*this, sv.contentOffset().x, sv.contentOffset().y);
}

void KTGridViewSection::scrollToOffsetY(double y) {
    if (y < 0 && !gridView_->bounces()) y = 0;
    gridView_->setContentOffset({gridView_->contentOffset().x, y});
}

void KTGridViewSection::scrollToOffsetXAndY(double x, double y) { gridView_->setContentOffset({x, y}); }

void KTGridViewSection::scrollToCol(unsigned long col) {
    if (col >= numberOfCol_) return;
    gridView_->setContentOffset({colOriginXs_[col], gridView_->contentOffset().y});
}

void KTGridViewSection::snapToGrid(ScrollView& sv) {
    if (!owner_ || !owner_->snapToGrid) {
        refreshScrollView(sv);
        return;
    }
    const bool isGrid = &sv == gridView_.get();
    const Point offset = sv.contentOffset();
    const auto p = indexPathForColAtPoint(offset);
    if (!p) {
        refreshScrollView(sv);
        return;
    }
    Rect r = frameForCol(p->col, p->row);
    const double visibleBottom = offset.y + sv.frame().height();
    const double visibleRight = offset.x + sv.frame().width();
    if ((offset.y - r.y() > r.height() / 2 || (isGrid && visibleBottom >= sv.contentSize().height)) &&
        p->row + 1 < numberOfRow_)
        r = frameForCol(p->col, p->row + 1);
    const unsigned long row = numberOfRow_ == 0 ? 0 : static_cast<unsigned long>(r.y() / owner_->cellHeight + 0.5);
    if ((offset.x - r.x() > r.width() / 2 || visibleRight >= sv.contentSize().width) && p->col + 1 < numberOfCol_)
        r = frameForCol(p->col + 1, row);
    const Point target = r.origin;
    std::weak_ptr<KTGridViewSection> weak = std::static_pointer_cast<KTGridViewSection>(shared_from_this());
    std::weak_ptr<View> weakSv = std::static_pointer_cast<View>(sv.shared_from_this());
    platform::View::transition(
        this, owner_->snapToGridAnamationDuration, {}, [&sv, target] { sv.setContentOffset(target); },
        [weak, weakSv](bool) {
            auto self = weak.lock();
            auto scroll = std::dynamic_pointer_cast<ScrollView>(weakSv.lock());
            if (self && scroll) self->refreshScrollView(*scroll);
        });
}

void KTGridViewSection::scrollViewDidEndDraggingWillDecelerate(ScrollView& sv, bool decelerate) {
    if (!decelerate) snapToGrid(sv);
}

void KTGridViewSection::scrollViewDidEndDecelerating(ScrollView& sv) { snapToGrid(sv); }

void KTGridViewSection::scrollViewDidEndScrollingAnimation(ScrollView& sv) {
    if (&sv != gridView_.get()) return;
    std::weak_ptr<ScrollView> weak = gridView_;
    platform::main_clock::after(this, 0.01, [weak] {
        if (auto g = weak.lock()) {
            const Point o = g->contentOffset();
            g->setContentOffset({std::max(o.x, 0.0), std::max(o.y, 0.0)}, false);
        }
    });
}

// --- Grid ------------------------------------------------------------------------------------------

std::shared_ptr<KTGridView> KTGridView::create(Rect frame) { return platform::makeShared<KTGridView>(frame); }

void KTGridView::setUp() {
    View::setUp();
    std::weak_ptr<KTGridView> weak = std::static_pointer_cast<KTGridView>(shared_from_this());
    auto tap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->tapped(r);
    });
    tap->setDelegate(std::static_pointer_cast<KTGridView>(shared_from_this()));
    addGestureRecognizer(tap);
}

KTGridViewSection* KTGridView::section(unsigned long index) const {
    return index < sections_.size() ? sections_[index].get() : nullptr;
}

void KTGridView::reloadData() {
    cellQueues_.clear();
    auto ds = dataSource();
    if (ds) {
        const unsigned long n = ds->numberOfSectionsInGridView(*this).value_or(1);
        while (sections_.size() > n) {
            sections_.back()->removeFromSuperview();
            sections_.pop_back();
        }
        for (unsigned long i = sections_.size(); i < n; ++i) {
            auto s = KTGridViewSection::create(Rect{});
            s->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
            s->setOwner(this);
            s->setSectionIndex(i);
            sections_.push_back(s);
            addSubview(s);
        }
        resizeSections();
    }
    setNeedsDisplay();
}

void KTGridView::layoutSubviews() {
    View::layoutSubviews();
    if (auto ds = dataSource())
        if (auto h = ds->rowHeightInGridView(*this)) cellHeight = static_cast<double>(*h);
    resizeSections();
}

void KTGridView::resizeSections() {
    auto ds = dataSource();
    if (!ds) return;
    // The sections lie between the notch and the rounded corners of a phone held sideways: the
    // first starts at the safe area's left edge, and the last ends at its right edge at the latest.
    const platform::EdgeInsets safe = safeAreaInsets();
    const double right = bounds().width() - safe.right;
    double x = safe.left;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const auto& s = sections_[i];
        double width = ds->widthForSection(s->sectionIndex());
        if (i + 1 == sections_.size()) width = std::max(0.0, std::min(width, right - x));
        s->setFrame({x, 0, width, bounds().height()});
        s->reloadData();
        sendSubviewToBack(s.get());
        x += width - 1;
    }
}

std::shared_ptr<KTGridViewCell> KTGridView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = cellQueues_.find(identifier);
    if (it == cellQueues_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    return cell;
}

void KTGridView::enqueueReusableCell(const std::shared_ptr<KTGridViewCell>& cell) {
    if (cell->selected()) cell->setSelected(false);
    cellQueues_[cell->reuseIdentifier()].push_back(cell);
}

KTGridViewCell* KTGridView::cellForColAtIndexPath(const KTGridIndexPath& path) const {
    auto* s = section(path.section);
    return s ? s->cellInView(*s->gridView(), path) : nullptr;
}

KTGridViewCell* KTGridView::headerForColAtIndexPath(const KTGridIndexPath& path) const {
    auto* s = section(path.section);
    return s ? s->cellInView(*s->headerView(), path) : nullptr;
}

void KTGridView::refreshGrids() {
    for (const auto& s : sections_) s->refreshScrollView(*s->gridView());
}

void KTGridView::selectCellAtIndexPath(const std::optional<KTGridIndexPath>& path, bool) {
    if (!path || path == selectedCellIndexPath_) return;
    selectedCellIndexPath_ = path;
    refreshGrids();
}

void KTGridView::deselectCellAtIndexPath(const KTGridIndexPath& path, bool) {
    if (selectedCellIndexPath_ == path) selectedCellIndexPath_.reset();
    refreshGrids();
}

void KTGridView::scrollToLeftAnimated(bool) {
    for (const auto& s : sections_) s->gridView()->setContentOffset({0, s->gridView()->contentOffset().y}, true);
}

void KTGridView::scrollToTopAnimated(bool) {
    for (const auto& s : sections_) s->gridView()->setContentOffset({s->gridView()->contentOffset().x, 0}, true);
}

void KTGridView::scrollToTopLeftAnimated(bool) {
    for (const auto& s : sections_) s->gridView()->setContentOffset({0, 0}, true);
}

KTGridViewSection* KTGridView::sectionAtPoint(Point p) const {
    for (const auto& s : sections_)
        if (s->frame().contains(p)) return s.get();
    return nullptr;
}

std::optional<KTGridIndexPath> KTGridView::indexPathForColAtPoint(Point p) const {
    auto* s = sectionAtPoint(p);
    if (!s) return std::nullopt;
    const Point offset = s->gridView()->contentOffset();
    return s->indexPathForColAtPoint({p.x - s->frame().x() + offset.x, p.y - headerHeight + offset.y});
}

bool KTGridView::isIndexPathSelected(const KTGridIndexPath& path) const {
    switch (selectMode) {
        case KTGridViewSelectModeCell:
            return selectedCellIndexPath_ == path;
        case KTGridViewSelectModeRow:
            return selectedCellIndexPath_ && selectedCellIndexPath_->row == path.row;
        default:
            return false;
    }
}

void KTGridView::scrollFromSection(KTGridViewSection& moving, double offsetX, double offsetY) {
    // The other sections follow through their own did-scroll, which must not spread it again.
    if (propagatingScroll_) return;
    propagatingScroll_ = true;
    for (const auto& s : sections_) {
        if (s.get() == &moving) s->scrollToOffsetXAndY(offsetX, offsetY);
        else s->scrollToOffsetY(offsetY);
    }
    propagatingScroll_ = false;
    if (auto d = delegate()) d->gridViewScrollToOffsetY(*this, offsetY);
}

void KTGridView::willDisplayCell(KTGridViewCell& cell, const KTGridIndexPath& path) {
    if (auto d = delegate()) d->gridViewWillDisplayCell(*this, cell, path);
}

bool KTGridView::gestureRecognizerShouldBegin(platform::GestureRecognizer&) {
    return selectMode != KTGridViewSelectModeNone;
}

void KTGridView::tapped(platform::GestureRecognizer& r) {
    if (selectMode == KTGridViewSelectModeNone) return;
    const Point location = r.locationInView(this);
    const auto path = indexPathForColAtPoint(location);
    if (!path) return;  // outside every section, or in an empty one
    auto d = delegate();
    if (location.y < headerHeight) {
        if (d) d->gridViewDidClickHeaderAtIndexPath(*this, KTGridIndexPath::make(path->col, 0, path->section));
        return;
    }
    if (path == selectedCellIndexPath_) return;
    if (selectedCellIndexPath_ && d)
        if (d->gridViewWillDeselectCellAtIndexPath(*this, *selectedCellIndexPath_) == false) return;
    if (d && d->gridViewWillSelectCellAtIndexPath(*this, *path) == false) return;
    const auto old = selectedCellIndexPath_;
    selectCellAtIndexPath(path);
    if (d && old) d->gridViewDidDeselectCellAtIndexPath(*this, *old);
    if (d) d->gridViewDidSelectCellAtIndexPath(*this, *path);
}

}  // namespace skyvela
