#pragma once
// The spreadsheet view: a horizontal row of sections, each a block of columns under a header row,
// all sharing one set of rows. Each section scrolls sideways on its own; a vertical scroll in one
// moves them all, so a narrow first section acts as a frozen column. Cells come from a data source
// and are recycled per reuse identifier; only cells meeting the visible area exist.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "ui/KTGridViewCell.h"

namespace skyvela {

class KTGridView;

class KTGridViewDataSource {
public:
    virtual ~KTGridViewDataSource() = default;
    virtual double widthForSection(unsigned long section) = 0;
    virtual unsigned long numberOfRowsInGridView(KTGridView& grid) = 0;
    virtual unsigned long gridViewNumberOfColsInSection(KTGridView& grid, unsigned long section) = 0;
    virtual double gridViewWidthForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) = 0;
    // None leaves the place empty; it is asked again at the next refresh.
    virtual std::shared_ptr<KTGridViewCell> gridViewCellForColAtIndexPath(KTGridView& grid,
                                                                          const KTGridIndexPath& path) = 0;
    virtual std::shared_ptr<KTGridViewCell> gridViewHeaderForColAtIndexPath(KTGridView& grid,
                                                                            const KTGridIndexPath& path) = 0;
    // Optional: none means one section / keep the grid's cellHeight.
    virtual std::optional<unsigned long> numberOfSectionsInGridView(KTGridView& grid) { return std::nullopt; }
    virtual std::optional<unsigned long> rowHeightInGridView(KTGridView& grid) { return std::nullopt; }
};

class KTGridViewDelegate {
public:
    virtual ~KTGridViewDelegate() = default;
    virtual void gridViewWillDisplayCell(KTGridView& grid, KTGridViewCell& cell, const KTGridIndexPath& path) {}
    // None: not answered (the tap goes ahead).
    virtual std::optional<bool> gridViewWillSelectCellAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) {
        return std::nullopt;
    }
    virtual void gridViewDidSelectCellAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) {}
    virtual std::optional<bool> gridViewWillDeselectCellAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) {
        return std::nullopt;
    }
    virtual void gridViewDidDeselectCellAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) {}
    virtual void gridViewScrollToOffsetY(KTGridView& grid, double offsetY) {}
    virtual void gridViewDidClickHeaderAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) {}
};

enum KTGridViewSelectMode : std::int32_t {
    KTGridViewSelectModeNone = 0,
    KTGridViewSelectModeCell = 1,
    KTGridViewSelectModeRow = 2,
};

class KTGridViewSection : public platform::View, public platform::ScrollViewDelegate {
public:
    static std::shared_ptr<KTGridViewSection> create(platform::Rect frame = {});

    KTGridView* owner() const { return owner_; }
    void setOwner(KTGridView* owner) { owner_ = owner; }
    unsigned long sectionIndex() const { return sectionIndex_; }
    void setSectionIndex(unsigned long i) { sectionIndex_ = i; }
    unsigned long numberOfRow() const { return numberOfRow_; }
    unsigned long numberOfCol() const { return numberOfCol_; }
    const std::vector<float>& colOriginXs() const { return colOriginXs_; }
    const std::vector<float>& colWidths() const { return colWidths_; }
    platform::ScrollView* headerView() const { return headerView_.get(); }
    platform::ScrollView* gridView() const { return gridView_.get(); }

    void reloadData();
    void setBounces(bool bounces) { gridView_->setBounces(bounces); }
    void scrollToOffsetY(double y);
    void scrollToOffsetXAndY(double x, double y);
    void scrollToCol(unsigned long col);
    void refreshScrollView(platform::ScrollView& scrollView);
    KTGridViewCell* cellInView(platform::ScrollView& scrollView, const KTGridIndexPath& path) const;
    // Clamped to the last column and row; none while the section has no rows or no columns.
    std::optional<KTGridIndexPath> indexPathForCol(unsigned long col, unsigned long row) const;
    std::optional<KTGridIndexPath> indexPathForColAtPoint(platform::Point p) const;
    platform::Rect frameForCol(unsigned long col, unsigned long row) const;
    void snapToGrid(platform::ScrollView& scrollView);

    void scrollViewDidScroll(platform::ScrollView& sv) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& sv, bool decelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& sv) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& sv) override;

protected:
    explicit KTGridViewSection(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    KTGridView* owner_ = nullptr;
    unsigned long sectionIndex_ = 0;
    unsigned long numberOfRow_ = 0, numberOfCol_ = 0;
    std::vector<float> colOriginXs_, colWidths_;
    std::shared_ptr<platform::ScrollView> headerView_, gridView_;
    bool syncing_ = false;
};

class KTGridView : public platform::View, public platform::GestureRecognizerDelegate {
public:
    static std::shared_ptr<KTGridView> create(platform::Rect frame = {});

    std::shared_ptr<KTGridViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<KTGridViewDataSource> d) { dataSource_ = std::move(d); }
    std::shared_ptr<KTGridViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KTGridViewDelegate> d) { delegate_ = std::move(d); }

    double headerHeight = 44;
    double cellHeight = 44;
    bool directionalLockEnabled = false;
    bool snapToGrid = false;
    double snapToGridAnamationDuration = 0.1;
    std::int32_t selectMode = KTGridViewSelectModeCell;
    bool selectAnimated = true;
    double selectAnimationDuration = 0.2;

    const std::vector<std::shared_ptr<KTGridViewSection>>& sections() const { return sections_; }
    KTGridViewSection* section(unsigned long index) const;

    void reloadData();
    void layoutSubviews() override;
    std::shared_ptr<KTGridViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    void enqueueReusableCell(const std::shared_ptr<KTGridViewCell>& cell);

    KTGridViewCell* cellForColAtIndexPath(const KTGridIndexPath& path) const;
    KTGridViewCell* headerForColAtIndexPath(const KTGridIndexPath& path) const;
    std::optional<KTGridIndexPath> indexPathForSelectedCell() const { return selectedCellIndexPath_; }
    std::optional<KTGridIndexPath> selectedCellIndexPath() const { return selectedCellIndexPath_; }
    void selectCellAtIndexPath(const std::optional<KTGridIndexPath>& path, bool animated = false);
    void deselectCellAtIndexPath(const KTGridIndexPath& path, bool animated = false);
    void scrollToLeftAnimated(bool animated);
    void scrollToTopAnimated(bool animated);
    void scrollToTopLeftAnimated(bool animated);
    KTGridViewSection* sectionAtPoint(platform::Point p) const;
    std::optional<KTGridIndexPath> indexPathForColAtPoint(platform::Point p) const;
    bool isIndexPathSelected(const KTGridIndexPath& path) const;

    // Used by the sections.
    void scrollFromSection(KTGridViewSection& section, double offsetX, double offsetY);
    void willDisplayCell(KTGridViewCell& cell, const KTGridIndexPath& path);

    bool gestureRecognizerShouldBegin(platform::GestureRecognizer& r) override;

protected:
    explicit KTGridView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    void resizeSections();
    void refreshGrids();
    void tapped(platform::GestureRecognizer& r);

    std::weak_ptr<KTGridViewDataSource> dataSource_;
    std::weak_ptr<KTGridViewDelegate> delegate_;
    std::vector<std::shared_ptr<KTGridViewSection>> sections_;
    std::map<std::string, std::vector<std::shared_ptr<KTGridViewCell>>> cellQueues_;
    std::optional<KTGridIndexPath> selectedCellIndexPath_;
    bool propagatingScroll_ = false;
};

}  // namespace skyvela
