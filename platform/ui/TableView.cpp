#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/graphics/GraphicsContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {

class DefaultHeader : public View {
public:
    DefaultHeader(const std::string& title, bool plain) : View(Rect{0, 0, 320, 28}), title_(title), plain_(plain) {
        setUserInteractionEnabled(false);
        setBackgroundColor(plain ? Color::secondarySystemBackgroundColor() : Color::clearColor());
    }
    void setUp() override {
        View::setUp();
        label_ = Label::create(title_);
        label_->setFont(plain_ ? Font::boldSystemFont(15) : Font::systemFont(13));
        label_->setTextColor(Color::secondaryLabelColor());
        addSubview(label_);
    }
    void layoutSubviews() override {
        Rect b = bounds();
        double h = label_->font().lineHeight() + 2;
        double y = plain_ ? (b.height() - h) / 2 : b.height() - h - 6;
        label_->setFrame({15, y, b.width() - 30, h});
    }
    std::string title_;
    bool plain_;
    std::shared_ptr<Label> label_;
};

std::shared_ptr<View> makeDefaultHeader(const std::string& title, bool plain) {
    struct Made : DefaultHeader {
        using DefaultHeader::DefaultHeader;
        void run() { setUp(); }
    };
    auto h = std::make_shared<Made>(title, plain);
    h->run();
    return h;
}

}  // namespace

double TableView::SectionGeometry::bottom() const {
    double rows = 0;
    for (double h : rowHeights) rows += h;
    return top + header + rows + footer;
}

bool TableView::showsHeaderTitle(const std::optional<std::string>& title) const {
    // A plain table shows no band for a section whose title is empty; a grouped one keeps the
    // gap between its groups.
    return title && (style_ != TableViewStyle::Plain || !title->empty());
}

void TableView::setUp() {
    ScrollView::setUp();
    setBackgroundColor(Color::systemBackgroundColor());
    setAlwaysBounceVertical(true);
    panGestureRecognizer()->setAxis(PanGestureRecognizer::Axis::Vertical);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
    dataSource_ = std::move(d);
    reloadData();
}

void TableView::setTableDelegate(std::weak_ptr<TableViewDelegate> d) {
    tableDelegate_ = d;
    setDelegate(std::move(d));
    reloadData();
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (tableHeader_) tableHeader_->removeFromSuperview();
    tableHeader_ = std::move(v);
    if (tableHeader_) addSubview(tableHeader_);
    reloadData();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (tableFooter_) tableFooter_->removeFromSuperview();
    tableFooter_ = std::move(v);
    if (tableFooter_) addSubview(tableFooter_);
    reloadData();
}

void TableView::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

int TableView::numberOfSections() {
    ensureGeometry();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int s) {
    ensureGeometry();
    return s >= 0 && s < numberOfSections() ? static_cast<int>(sections_[static_cast<std::size_t>(s)].rowHeights.size()) : 0;
}

void TableView::computeGeometry() {
    sections_.clear();
    geometryValid_ = true;
    auto ds = dataSource();
    auto dl = tableDelegate();
    double y = tableHeader_ ? tableHeader_->frame().height() : 0;
    if (!ds) {
        setContentSize({bounds().width(), y + (tableFooter_ ? tableFooter_->frame().height() : 0)});
        return;
    }
    int n = std::max(0, ds->numberOfSectionsInTableView(*this));
    for (int s = 0; s < n; ++s) {
        SectionGeometry g;
        g.top = y;
        std::optional<double> hh = dl ? dl->tableViewHeightForHeaderInSection(*this, s) : std::nullopt;
        if (hh) g.header = *hh;
        else {
            bool has = showsHeaderTitle(ds->tableViewTitleForHeaderInSection(*this, s)) ||
                       (dl && dl->tableViewViewForHeaderInSection(*this, s));
            g.header = has ? headerHeight_ : 0;
        }
        if (g.header > 0 && headerTopPadding_ > 0) g.header += headerTopPadding_;
        std::optional<double> fh = dl ? dl->tableViewHeightForFooterInSection(*this, s) : std::nullopt;
        if (fh) g.footer = *fh;
        else g.footer = ds->tableViewTitleForFooterInSection(*this, s) ? std::max(footerHeight_, 28.0) : footerHeight_;
        int rows = std::max(0, ds->tableViewNumberOfRowsInSection(*this, s));
        double ry = y + g.header;
        for (int r = 0; r < rows; ++r) {
            std::optional<double> h = dl ? dl->tableViewHeightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
            g.rowTops.push_back(ry);
            g.rowHeights.push_back(h.value_or(rowHeight_));
            ry += g.rowHeights.back();
        }
        y = g.bottom();
        sections_.push_back(std::move(g));
    }
    if (tableFooter_) y += tableFooter_->frame().height();
    setContentSize({bounds().width(), y});
}

void TableView::ensureGeometry() {
    if (!geometryValid_) computeGeometry();
}

Rect TableView::rectForSection(int s) {
    ensureGeometry();
    if (s < 0 || s >= static_cast<int>(sections_.size())) return {};
    auto& g = sections_[static_cast<std::size_t>(s)];
    return {0, g.top, bounds().width(), g.bottom() - g.top};
}

Rect TableView::rectForHeaderInSection(int s) {
    ensureGeometry();
    if (s < 0 || s >= static_cast<int>(sections_.size())) return {};
    auto& g = sections_[static_cast<std::size_t>(s)];
    return {0, g.top, bounds().width(), g.header};
}

Rect TableView::rectForFooterInSection(int s) {
    ensureGeometry();
    if (s < 0 || s >= static_cast<int>(sections_.size())) return {};
    auto& g = sections_[static_cast<std::size_t>(s)];
    return {0, g.bottom() - g.footer, bounds().width(), g.footer};
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p) {
    ensureGeometry();
    if (p.section < 0 || p.section >= static_cast<int>(sections_.size())) return {};
    auto& g = sections_[static_cast<std::size_t>(p.section)];
    if (p.row < 0 || p.row >= static_cast<int>(g.rowTops.size())) return {};
    return {0, g.rowTops[static_cast<std::size_t>(p.row)], bounds().width(), g.rowHeights[static_cast<std::size_t>(p.row)]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureGeometry();
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        auto& g = sections_[static_cast<std::size_t>(s)];
        if (p.y < g.top || p.y >= g.bottom()) continue;
        auto it = std::upper_bound(g.rowTops.begin(), g.rowTops.end(), p.y);
        if (it == g.rowTops.begin()) return std::nullopt;
        int r = static_cast<int>(it - g.rowTops.begin()) - 1;
        if (p.y < g.rowTops[static_cast<std::size_t>(r)] + g.rowHeights[static_cast<std::size_t>(r)]) return IndexPath{s, r};
        return std::nullopt;
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& id) {
    auto it = reuse_.find(id);
    if (it != reuse_.end() && !it->second.empty()) {
        auto cell = it->second.back();
        it->second.pop_back();
        cell->setSelected(false);
        cell->setHighlighted(false);
        cell->prepareForReuse();
        return cell;
    }
    return nullptr;
}

void TableView::registerCell(const std::string& id, std::function<std::shared_ptr<TableViewCell>()> make) {
    makers_[id] = std::move(make);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& id, const IndexPath&) {
    if (auto c = dequeueReusableCellWithIdentifier(id)) return c;
    auto it = makers_.find(id);
    return it != makers_.end() ? it->second() : TableViewCell::create(TableViewCellStyle::Default, id);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& p) const {
    auto it = visible_.find(p);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> r;
    for (auto& [p, c] : visible_) r.push_back(c);
    return r;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> r;
    for (auto& [p, c] : visible_) r.push_back(p);
    return r;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (auto& [p, c] : visible_)
        if (c.get() == cell) return p;
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(int s) const {
    auto it = headers_.find(s);
    return it == headers_.end() ? nullptr : it->second;
}

// Removing a cell can call back into the table (a field in it gives up the keyboard, and the
// keyboard's owner changes the rows): a reload asked for while the table reloads or tiles is put
// off until that work is done, and then runs once.
bool TableView::deferReload() {
    if (!reloading_ && !tiling_) return false;
    reloadPending_ = true;
    return true;
}

void TableView::runDeferredReload() {
    if (reloading_ || tiling_ || !reloadPending_) return;
    reloadPending_ = false;
    reloadData();
}

void TableView::reloadData() {
    if (deferReload()) return;
    reloading_ = true;
    auto keep = sharedAs<TableView>();
    hideDeleteButton();
    auto cells = std::exchange(visible_, {});
    auto headers = std::exchange(headers_, {});
    auto footers = std::exchange(footers_, {});
    for (auto& [p, c] : cells) {
        c->removeFromSuperview();
        reuse_[c->reuseIdentifier()].push_back(c);
    }
    for (auto& [s, h] : headers) h->removeFromSuperview();
    for (auto& [s, f] : footers) f->removeFromSuperview();
    geometryValid_ = false;
    // Selections of rows that no longer exist are dropped.
    computeGeometry();
    for (auto it = selected_.begin(); it != selected_.end();) {
        bool ok = it->section < static_cast<int>(sections_.size()) &&
                  it->row < static_cast<int>(sections_[static_cast<std::size_t>(it->section)].rowHeights.size());
        it = ok ? std::next(it) : selected_.erase(it);
    }
    setNeedsLayout();
    reloading_ = false;
    if (window()) tile();
    runDeferredReload();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) { reloadData(); }
void TableView::reloadSections(const std::set<int>&, TableViewRowAnimation) { reloadData(); }
// Rows added to a table whose other rows stay as they were: the cells on screen move down past
// the new rows and keep their content, the headers stay, and only rows that come into view ask
// the data source for a cell. A table that is shown row by row as a search finds them then costs
// one cell per visible new row, not a rebuild of every visible cell per row. When the data
// source's counts do not match the insertions, everything is reloaded.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    if (updates_ || deferReload()) return;
    auto ds = dataSource();
    std::map<int, std::vector<int>> added;
    const auto consistent = [&] {
        if (!ds || !geometryValid_ || paths.empty()) return false;
        const int sections = std::max(0, ds->numberOfSectionsInTableView(*this));
        if (sections != static_cast<int>(sections_.size())) return false;
        for (const IndexPath& p : paths) {
            if (p.section < 0 || p.section >= sections || p.row < 0) return false;
            added[p.section].push_back(p.row);
        }
        for (auto& [s, rows] : added) {
            std::sort(rows.begin(), rows.end());
            if (std::adjacent_find(rows.begin(), rows.end()) != rows.end()) return false;
        }
        for (int s = 0; s < sections; ++s) {
            const auto it = added.find(s);
            const int before = static_cast<int>(sections_[static_cast<std::size_t>(s)].rowHeights.size());
            const int after = std::max(0, ds->tableViewNumberOfRowsInSection(*this, s));
            const int inserted = it == added.end() ? 0 : static_cast<int>(it->second.size());
            if (after != before + inserted) return false;
            if (inserted > 0 && it->second.back() >= after) return false;
        }
        return true;
    };
    if (!consistent()) {
        reloadData();
        return;
    }
    // An old row's new index: past every inserted row at or above it (inserted rows are given in
    // the new numbering, ascending).
    auto moved = [&added](const IndexPath& p) {
        const auto it = added.find(p.section);
        if (it == added.end()) return p;
        int row = p.row;
        for (int r : it->second)
            if (r <= row) ++row;
        return IndexPath{p.section, row};
    };
    hideDeleteButton();
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
    for (auto& [p, c] : visible_) cells[moved(p)] = c;
    visible_ = std::move(cells);
    std::set<IndexPath> selected;
    for (const IndexPath& p : selected_) selected.insert(moved(p));
    selected_ = std::move(selected);
    computeGeometry();
    setNeedsLayout();
    if (window()) tile();
}
// Rows taken from a table whose other rows stay: their cells stay too and move up (a touch on one
// of them goes on), only the deleted rows' cells go. Counts that do not match reload everything.
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    if (updates_ || deferReload()) return;
    auto ds = dataSource();
    std::map<int, std::set<int>> removed;
    const auto consistent = [&] {
        if (!ds || !geometryValid_ || paths.empty()) return false;
        const int sections = std::max(0, ds->numberOfSectionsInTableView(*this));
        if (sections != static_cast<int>(sections_.size())) return false;
        for (const IndexPath& p : paths) {
            if (p.section < 0 || p.section >= sections || p.row < 0 ||
                p.row >= static_cast<int>(sections_[static_cast<std::size_t>(p.section)].rowHeights.size()))
                return false;
            if (!removed[p.section].insert(p.row).second) return false;
        }
        for (int s = 0; s < sections; ++s) {
            const auto it = removed.find(s);
            const int before = static_cast<int>(sections_[static_cast<std::size_t>(s)].rowHeights.size());
            const int gone = it == removed.end() ? 0 : static_cast<int>(it->second.size());
            if (std::max(0, ds->tableViewNumberOfRowsInSection(*this, s)) != before - gone) return false;
        }
        return true;
    };
    if (!consistent()) {
        reloadData();
        return;
    }
    // An old row's new index, none for a deleted row.
    auto moved = [&removed](const IndexPath& p) -> std::optional<IndexPath> {
        const auto it = removed.find(p.section);
        if (it == removed.end()) return p;
        if (it->second.count(p.row)) return std::nullopt;
        const auto below = std::distance(it->second.begin(), it->second.lower_bound(p.row));
        return IndexPath{p.section, p.row - static_cast<int>(below)};
    };
    hideDeleteButton();
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
    std::vector<std::shared_ptr<TableViewCell>> gone;
    for (auto& [p, c] : visible_) {
        if (auto m = moved(p)) cells[*m] = c;
        else gone.push_back(c);
    }
    visible_ = std::move(cells);
    std::set<IndexPath> selected;
    for (const IndexPath& p : selected_)
        if (auto m = moved(p)) selected.insert(*m);
    selected_ = std::move(selected);
    computeGeometry();
    reloading_ = true;  // a change asked for while the cells leave waits for the table
    for (auto& c : gone) {
        reuse_[c->reuseIdentifier()].push_back(c);
        c->removeFromSuperview();
    }
    reloading_ = false;
    setNeedsLayout();
    if (window()) tile();
    runDeferredReload();
}
void TableView::beginUpdates() { ++updates_; }
void TableView::endUpdates() {
    if (updates_ > 0 && --updates_ == 0) reloadData();
}

std::shared_ptr<View> TableView::makeHeader(int s, bool footer) {
    auto ds = dataSource();
    auto dl = tableDelegate();
    std::shared_ptr<View> v = dl ? (footer ? dl->tableViewViewForFooterInSection(*this, s)
                                           : dl->tableViewViewForHeaderInSection(*this, s))
                                 : nullptr;
    if (!v && ds) {
        auto title = footer ? ds->tableViewTitleForFooterInSection(*this, s) : ds->tableViewTitleForHeaderInSection(*this, s);
        if (footer ? title.has_value() : showsHeaderTitle(title))
            v = makeDefaultHeader(*title, style_ == TableViewStyle::Plain && !footer);
    }
    return v;
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!geometryValid_ || contentSize().width != bounds().width()) computeGeometry();
    if (tableHeader_) tableHeader_->setFrame({0, 0, bounds().width(), tableHeader_->frame().height()});
    if (tableFooter_) {
        double y = sections_.empty() ? (tableHeader_ ? tableHeader_->frame().height() : 0) : sections_.back().bottom();
        tableFooter_->setFrame({0, y, bounds().width(), tableFooter_->frame().height()});
    }
    if (backgroundView_) backgroundView_->setFrame(bounds());
    tile();
}

void TableView::tile() {
    if (tiling_) return;
    tiling_ = true;
    auto keep = sharedAs<TableView>();
    ensureGeometry();
    Rect visible = bounds();
    double width = visible.width();
    auto ds = dataSource();
    auto dl = tableDelegate();
    std::set<IndexPath> wanted;
    std::set<int> wantedSections;
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        auto& g = sections_[static_cast<std::size_t>(s)];
        if (g.bottom() <= visible.minY() || g.top >= visible.maxY()) continue;
        wantedSections.insert(s);
        auto first = std::upper_bound(g.rowTops.begin(), g.rowTops.end(), visible.minY());
        std::size_t r = first == g.rowTops.begin() ? 0 : static_cast<std::size_t>(first - g.rowTops.begin()) - 1;
        for (; r < g.rowTops.size() && g.rowTops[r] < visible.maxY(); ++r)
            if (g.rowTops[r] + g.rowHeights[r] > visible.minY()) wanted.insert({s, static_cast<int>(r)});
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wanted.count(it->first)) { ++it; continue; }
        auto cell = it->second;
        it = visible_.erase(it);
        reuse_[cell->reuseIdentifier()].push_back(cell);
        cell->removeFromSuperview();
    }
    for (const IndexPath& p : wanted) {
        Rect r = rectForRowAtIndexPath(p);
        auto it = visible_.find(p);
        if (it != visible_.end()) {
            it->second->setFrame(r);
            continue;
        }
        if (!ds) break;
        auto cell = ds->tableViewCellForRowAtIndexPath(*this, p);
        if (!cell) cell = TableViewCell::create();
        cell->setFrame(r);
        cell->setSelected(selected_.count(p) > 0);
        if (dl) dl->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, p);
        View* below = tableHeader_.get();
        if (!headers_.empty()) insertSubviewBelow(cell, headers_.begin()->second.get());
        else if (below) insertSubviewAbove(cell, below);
        else if (backgroundView_) insertSubviewAbove(cell, backgroundView_.get());
        else insertSubview(cell, 0);
        visible_[p] = cell;
        cell->layoutIfNeeded();
    }
    // Headers and footers; plain headers stay at the top while their section scrolls by.
    for (auto* map : {&headers_, &footers_}) {
        for (auto it = map->begin(); it != map->end();) {
            if (wantedSections.count(it->first)) { ++it; continue; }
            it->second->removeFromSuperview();
            it = map->erase(it);
        }
    }
    double topEdge = visible.minY() + adjustedContentInset().top;
    for (int s : wantedSections) {
        auto& g = sections_[static_cast<std::size_t>(s)];
        if (g.header > 0) {
            auto& h = headers_[s];
            if (!h) h = makeHeader(s, false);
            if (h) {
                double y = g.top + (headerTopPadding_ > 0 ? headerTopPadding_ : 0);
                double hh = g.header - (headerTopPadding_ > 0 ? headerTopPadding_ : 0);
                if (style_ == TableViewStyle::Plain) y = std::min(std::max(y, topEdge), g.bottom() - g.footer - hh);
                h->setFrame({0, y, width, hh});
                if (h->superview() != this) addSubview(h);
                else bringSubviewToFront(h.get());
            } else {
                headers_.erase(s);
            }
        }
        if (g.footer > 0) {
            auto& f = footers_[s];
            if (!f) f = makeHeader(s, true);
            if (f) {
                f->setFrame({0, g.bottom() - g.footer, width, g.footer});
                if (f->superview() != this) addSubview(f);
            } else {
                footers_.erase(s);
            }
        }
    }
    tiling_ = false;
    runDeferredReload();
}

void TableView::scrollToRowAtIndexPath(const IndexPath& p, TableViewScrollPosition pos, bool animated) {
    Rect r = rectForRowAtIndexPath(p);
    if (r.isEmpty()) return;
    EdgeInsets inset = adjustedContentInset();
    double visibleHeight = bounds().height() - inset.top - inset.bottom;
    double y = contentOffset().y;
    switch (pos) {
        case TableViewScrollPosition::Top: y = r.minY() - inset.top; break;
        case TableViewScrollPosition::Middle: y = r.midY() - inset.top - visibleHeight / 2; break;
        case TableViewScrollPosition::Bottom: y = r.maxY() - inset.top - visibleHeight; break;
        case TableViewScrollPosition::None:
            if (r.minY() < y + inset.top) y = r.minY() - inset.top;
            else if (r.maxY() > y + inset.top + visibleHeight) y = r.maxY() - inset.top - visibleHeight;
            break;
    }
    // Plain headers float over the rows: keep the row below its section header.
    if (style_ == TableViewStyle::Plain && pos == TableViewScrollPosition::Top)
        y -= sections_[static_cast<std::size_t>(p.section)].header;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

void TableView::selectRowAtIndexPath(std::optional<IndexPath> p, bool animated, TableViewScrollPosition pos) {
    if (!allowsMultiple_) {
        for (auto& s : selected_)
            if (auto c = cellForRowAtIndexPath(s)) c->setSelected(false, animated);
        selected_.clear();
    }
    if (!p) return;
    selected_.insert(*p);
    if (auto c = cellForRowAtIndexPath(*p)) c->setSelected(true, animated);
    if (pos != TableViewScrollPosition::None) scrollToRowAtIndexPath(*p, pos, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& p, bool animated) {
    selected_.erase(p);
    if (auto c = cellForRowAtIndexPath(p)) c->setSelected(false, animated);
}

void TableView::userSelect(const IndexPath& path) {
    auto keep = sharedAs<TableView>();
    auto dl = tableDelegate();
    if (allowsMultiple_ && selected_.count(path)) {
        std::optional<IndexPath> d = dl ? dl->tableViewWillDeselectRowAtIndexPath(*this, path) : path;
        if (!d) return;
        deselectRowAtIndexPath(*d, false);
        if (dl) dl->tableViewDidDeselectRowAtIndexPath(*this, *d);
        return;
    }
    std::optional<IndexPath> p = dl ? dl->tableViewWillSelectRowAtIndexPath(*this, path) : path;
    if (!p) return;
    if (!allowsMultiple_) {
        auto old = selected_;
        for (auto& s : old) {
            if (s == *p) continue;
            deselectRowAtIndexPath(s, false);
            if (dl) dl->tableViewDidDeselectRowAtIndexPath(*this, s);
        }
    }
    selected_.insert(*p);
    if (auto c = cellForRowAtIndexPath(*p)) c->setSelected(true, false);
    if (dl) dl->tableViewDidSelectRowAtIndexPath(*this, *p);
}

std::shared_ptr<View> TableView::deleteButton() const { return deleteButton_; }

void TableView::showDeleteButtonForRowAtIndexPath(const IndexPath& path) {
    auto ds = dataSource();
    if (!ds || !ds->tableViewCanEditRowAtIndexPath(*this, path)) return;
    hideDeleteButton();
    const Rect row = rectForRowAtIndexPath(path);
    auto button = Button::create(ButtonType::Custom, {row.maxX() - kDeleteButtonWidth, row.minY(), kDeleteButtonWidth, row.size.height});
    button->setBackgroundColor(Color(1.0, 0.23, 0.19));
    button->setTitle(localizedString("delete", "Common"));
    button->setTitleColor(Color::whiteColor());
    std::weak_ptr<TableView> weak = sharedAs<TableView>();
    button->addAction(ControlEvents::TouchUpInside, [weak](Control&) {
        auto s = weak.lock();
        if (!s || !s->deleteRow_) return;
        const IndexPath row = *s->deleteRow_;
        s->hideDeleteButton();
        if (auto ds = s->dataSource()) ds->tableViewCommitDeleteForRowAtIndexPath(*s, row);
    });
    addSubview(button);
    deleteButton_ = button;
    deleteRow_ = path;
}

void TableView::hideDeleteButton() {
    if (deleteButton_) deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    deleteRow_.reset();
}

void TableView::touchesBegan(const TouchSet& touches, const Event& event) {
    ScrollView::touchesBegan(touches, event);
    touchedRow_.reset();
    touchStart_.reset();
    // A touch anywhere but on the Delete button closes it and selects nothing.
    if (deleteButton_) {
        hideDeleteButton();
        return;
    }
    if (touches.empty()) return;
    touchStart_ = touches.front()->locationInView(this);
    if (!allowsSelection_ || isDecelerating()) return;
    auto p = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (!p) return;
    auto dl = tableDelegate();
    if (dl && !dl->tableViewShouldHighlightRowAtIndexPath(*this, *p)) return;
    touchedRow_ = p;
    if (auto c = cellForRowAtIndexPath(*p)) c->setHighlighted(true, false);
}

void TableView::touchesMoved(const TouchSet& touches, const Event& event) {
    ScrollView::touchesMoved(touches, event);
    if (!touchStart_ || touches.empty() || deleteButton_) return;
    const Point now = touches.front()->locationInView(this);
    const double dx = now.x - touchStart_->x, dy = now.y - touchStart_->y;
    if (dx > -kSwipeDistance || std::fabs(dy) > std::fabs(dx) / 2) return;
    // A swipe to the left: the row under the start of the touch offers its deletion.
    if (auto p = indexPathForRowAtPoint(*touchStart_)) {
        if (touchedRow_)
            if (auto c = cellForRowAtIndexPath(*touchedRow_)) c->setHighlighted(false, false);
        touchedRow_.reset();
        touchStart_.reset();
        showDeleteButtonForRowAtIndexPath(*p);
    }
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
    ScrollView::touchesEnded(touches, event);
    if (!touchedRow_) return;
    IndexPath p = *touchedRow_;
    touchedRow_.reset();
    if (auto c = cellForRowAtIndexPath(p)) c->setHighlighted(false, false);
    if (touches.empty()) return;
    auto now = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (now && *now == p) userSelect(p);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event& event) {
    ScrollView::touchesCancelled(touches, event);
    if (touchedRow_)
        if (auto c = cellForRowAtIndexPath(*touchedRow_)) c->setHighlighted(false, false);
    touchedRow_.reset();
}

}  // namespace platform
