#pragma once
// The category control of a point sheet being created or edited: it shows the chosen category and,
// when tapped, drops a list of every category (sorted by name) down under the sheet's top bar.
// Choosing a row sets the category and tells the delegate.
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "poi/PoiSheetCategoryButton.h"
#include "ui/SVTableView.h"

namespace skyvela {

class PoiSheetCategorySelector;

class PoiSheetCategorySelectorDelegate {
public:
    virtual ~PoiSheetCategorySelectorDelegate() = default;
    virtual void poiSheetCategorySelectorDidSelectCategory(PoiSheetCategorySelector& selector,
                                                           const std::shared_ptr<PoiCategory>& category) = 0;
};

class PoiSheetCategorySelector : public platform::Button,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 64;
    static constexpr double kAnimationDuration = 0.2;
    static constexpr long kButtonTag = 111;
    static std::shared_ptr<PoiSheetCategorySelector> initWithFrame(platform::Rect frame,
                                                                   const std::shared_ptr<platform::View>& parentContainer,
                                                                   std::shared_ptr<PoiCategory> selectedCategory,
                                                                   std::vector<std::shared_ptr<PoiCategory>> categoryList,
                                                                   bool isEditing);
    ~PoiSheetCategorySelector() override;

    std::shared_ptr<PoiCategory> selectedCategory() const { return selectedCategoryButton_->category(); }
    PoiSheetCategoryButton* selectedCategoryButton() const { return selectedCategoryButton_.get(); }
    const std::vector<std::shared_ptr<PoiCategory>>& categories() const { return categories_; }
    SVTableView* tableView() const { return tableView_.get(); }
    bool isListShown() const { return tableView_ && tableView_->superview(); }
    std::shared_ptr<PoiSheetCategorySelectorDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PoiSheetCategorySelectorDelegate> d) { delegate_ = std::move(d); }

    void toggleShowCategories();
    platform::Rect frameForInitialState() const;

    void layoutSubviews() override;
    void willMoveToSuperview(platform::View* newSuperview) override;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(categories_.size()); }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    explicit PoiSheetCategorySelector(platform::Rect frame) : platform::Button(platform::ButtonType::Custom, frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<PoiSheetCategoryButton> selectedCategoryButton_;
    std::vector<std::shared_ptr<PoiCategory>> categories_;
    // The sheet's view, where the list opens (a view that holds this one: not kept alive from here).
    std::weak_ptr<platform::View> parentView_;
    std::weak_ptr<PoiSheetCategorySelectorDelegate> delegate_;
    std::shared_ptr<SVTableView> tableView_;
    double tableOriginY_ = 0;
    bool isEditing_ = false;
};

}  // namespace skyvela
