#include "ui/SVTableView.h"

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
