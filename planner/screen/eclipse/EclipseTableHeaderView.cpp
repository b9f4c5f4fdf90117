#include "planner/screen/eclipse/EclipseTableHeaderView.h"

#include "planner/screen/eclipse/EclipseTableViewCell.h"
#include "platform/foundation/Bundle.h"
#include "ui/UIInfiniteScrollView.h"

namespace skyvela {

std::shared_ptr<EclipseTableHeaderView> EclipseTableHeaderView::create(platform::Rect frame, long currentSortedColumn,
                                                                       bool ascending) {
    return platform::makeShared<EclipseTableHeaderView>(frame, currentSortedColumn, ascending);
}

void EclipseTableHeaderView::setUp() {
    platform::View::setUp();
    const double size = 14;
    auto t = [](const char* key, const char* table) { return platform::localizedString(key, table); };
    dateHeader_ = createDefaultHeaderWithTitle(t("date_picker_date", "Ephemeris"), kDateColumn, size,
                                               sortedColumn_ == kDateColumn, ascending_);
    bodyHeader_ = createDefaultHeaderWithTitle(t("body", "Ephemeris"), kBodyColumn, size,
                                               sortedColumn_ == kBodyColumn, ascending_);
    eclipseTypeHeader_ = createDefaultHeaderWithTitle(t("eclipse_type_short", "Ephemeris"), kEclipseTypeColumn, size,
                                                      sortedColumn_ == kEclipseTypeColumn, ascending_);
    eclipseTypeForRedPinHeader_ = createDefaultHeaderWithTitle(t("red_pin", "Common"), kRedPinTypeColumn, size,
                                                               sortedColumn_ == kRedPinTypeColumn, ascending_);
}

std::shared_ptr<UITableViewColumnHeader> EclipseTableHeaderView::createDefaultHeaderWithTitle(
    const std::string& title, long tag, double fontSize, bool isSortedColumn, bool ascending) {
    auto header = UITableViewColumnHeader::create(platform::Rect{});
    header->setFont(platform::Font::systemFont(fontSize));
    header->setTag(tag);
    header->setTitle(title);
    header->setTitleTextAlignment(platform::TextAlignment::Left);
    header->setOrdering(!isSortedColumn ? UITableViewColumnHeader::OrderingNone
                        : ascending    ? UITableViewColumnHeader::OrderingAscending
                                       : UITableViewColumnHeader::OrderingDescending);
    addSubview(header);
    return header;
}

void EclipseTableHeaderView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double w = bounds().size.width;
    const double h = 32;
    int i = 0;
    const platform::EdgeInsets in = UIInfiniteScrollView::sideInsetsForPageContent(*this);
    const int columns = showsRedPinColumn_ ? 4 : 3;
    for (auto& header : headers()) header->setFrame(EclipseTableViewCell::columnFrame(w, i++, h, in, columns));
    eclipseTypeForRedPinHeader_->setHidden(!showsRedPinColumn_);
}

void EclipseTableHeaderView::setShowsRedPinColumn(bool shows) {
    showsRedPinColumn_ = shows;
    setNeedsLayout();
}

}  // namespace skyvela
