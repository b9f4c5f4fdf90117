#include "ui/SVTableView.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<SVTableView> SVTableView::create(platform::Rect frame) {
    return platform::makeShared<SVTableView>(frame);
}

void SVTableView::setHasTableIndex(bool has) {
    if (has == hasTableIndex_) return;
    hasTableIndex_ = has;
    for (const auto& cell : visibleCells()) cell->setNeedsLayout();
}

void SVTableView::scrollToRowNearTheMiddle(const platform::IndexPath& path, bool animated) {
    const platform::Rect row = rectForRowAtIndexPath(path);
    const platform::EdgeInsets inset = adjustedContentInset();
    const double visible = bounds().height() - inset.top - inset.bottom;
    const double lowest = minimumContentOffset().y, highest = maximumContentOffset().y;
    double y = std::clamp(row.midY() - inset.top - visible / 2, lowest, std::max(lowest, highest));
    // The row under the top edge then starts at it, unless that would push the row itself past
    // the bottom edge (one of the last rows, the list at its end).
    if (auto top = indexPathForRowAtPoint({0, y + inset.top})) {
        const double start = std::max(lowest, rectForRowAtIndexPath(*top).minY() - inset.top);
        if (start < y && row.maxY() <= start + inset.top + visible + 0.5) y = start;
    }
    setContentOffset({contentOffset().x, y}, animated);
}

void SVTableView::setUp() {
    platform::TableView::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    setSeparatorColor(uiColor(ColorConstants::menuButtonColor()));
    if (DevicePlatform::iOSVersion() >= 15) setSectionHeaderTopPadding(0);
}

std::shared_ptr<SVTableViewSectionHeader> SVTableView::tableViewSectionHeaderForHeight(float height) {
    return SVTableViewSectionHeader::create({0, 0, frame().size.width, height});
}

void SVTableView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    if (touches.empty()) return platform::TableView::touchesEnded(touches, event);
    const platform::Point p = touches.front()->locationInView(this);
    if (!bounds().contains(p)) return platform::TableView::touchesEnded(touches, event);
    for (const auto& cell : visibleCells()) {
        if (cell->pointInside(cell->convertPointFrom(p, this), &event)) {
            return platform::TableView::touchesEnded(touches, event);
        }
    }
    auto delegate = std::dynamic_pointer_cast<SVTableViewDelegate>(tableDelegate());
    if (delegate && delegate->customTableViewDidTouchBackground(*this)) return;
    platform::TableView::touchesEnded(touches, event);
}

}  // namespace skyvela
