#include "poi/PoiSheetCategorySelector.h"

#include <algorithm>

#include "shell/PoiCategory.h"
#include "ui/SVTabBar.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

using platform::Rect;

std::shared_ptr<PoiSheetCategorySelector> PoiSheetCategorySelector::initWithFrame(
    Rect frame, const std::shared_ptr<platform::View>& parentContainer, std::shared_ptr<PoiCategory> selectedCategory,
    std::vector<std::shared_ptr<PoiCategory>> categoryList, bool isEditing) {
    auto s = platform::makeShared<PoiSheetCategorySelector>(frame);
    s->setBackgroundColor(platform::Color::clearColor());
    s->parentView_ = parentContainer;
    s->isEditing_ = isEditing;
    std::erase(categoryList, nullptr);
    std::stable_sort(categoryList.begin(), categoryList.end(),
                     [](const auto& a, const auto& b) { return a->localizedName() < b->localizedName(); });
    s->categories_ = std::move(categoryList);

    s->selectedCategoryButton_ = PoiSheetCategoryButton::initWithFrame(s->bounds(), selectedCategory);
    s->selectedCategoryButton_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    s->selectedCategoryButton_->setUserInteractionEnabled(true);
    std::weak_ptr<PoiSheetCategorySelector> weak = s;
    s->selectedCategoryButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->toggleShowCategories();
    });
    s->addSubview(s->selectedCategoryButton_);
    s->tableOriginY_ = s->bounds().height() - 1;

    s->tableView_ = SVTableView::create(s->frameForInitialState());
    s->tableView_->setAlwaysBounceVertical(true);
    s->tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin |
                                       platform::AutoresizingMask::FlexibleHeight);
    s->tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(s));
    s->tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(s));
    s->tableView_->reloadData();
    if (selectedCategory) {
        for (std::size_t i = 0; i < s->categories_.size(); ++i)
            if (s->categories_[i]->cid() == selectedCategory->cid()) {
                s->tableView_->selectRowAtIndexPath(platform::IndexPath::forRow(static_cast<int>(i), 0), false,
                                                    platform::TableViewScrollPosition::Middle);
                break;
            }
    }
    return s;
}

PoiSheetCategorySelector::~PoiSheetCategorySelector() {
    if (tableView_) tableView_->removeFromSuperview();
}

Rect PoiSheetCategorySelector::frameForInitialState() const {
    const auto parent = parentView_.lock();
    const double parentHeight = parent ? parent->bounds().height() : 0;
    const double bar = isEditing_ ? SVTabBar::defaultHeight() : 0;
    const double height = parentHeight - tableOriginY_ - bar - safeAreaInsets().bottom;
    return {frame().x(), tableOriginY_, bounds().width(), std::max(0.0, height)};
}

void PoiSheetCategorySelector::layoutSubviews() {
    platform::Button::layoutSubviews();
    tableOriginY_ = bounds().height() - 1;
    if (tableView_ && tableView_->superview()) tableView_->setFrame(frameForInitialState());
}

void PoiSheetCategorySelector::willMoveToSuperview(platform::View* newSuperview) {
    platform::Button::willMoveToSuperview(newSuperview);
    if (!newSuperview && tableView_) tableView_->removeFromSuperview();
}

void PoiSheetCategorySelector::toggleShowCategories() {
    if (!tableView_) return;
    const Rect initial = frameForInitialState();
    tableView_->setFrame(initial);
    if (tableView_->superview()) {
        std::weak_ptr<platform::View> table = tableView_;
        platform::View::animate(
            kAnimationDuration, 0, {},
            [&] { tableView_->setFrame({initial.x(), tableOriginY_ - initial.height(), initial.width(), initial.height()}); },
            [table](bool) {
                if (auto t = table.lock()) t->removeFromSuperview();
            });
    } else if (auto parent = parentView_.lock()) {
        // Under the top bar (the selector's superview), so the list seems to come out of it.
        if (auto* bar = superview()) parent->insertSubviewBelow(tableView_, bar);
        else parent->addSubview(tableView_);
        platform::View::animate(kAnimationDuration, 0, {}, [&] { tableView_->setFrame(initial); });
    }
}

std::shared_ptr<platform::TableViewCell> PoiSheetCategorySelector::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                                 const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) {
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "Cell");
        cell->setHideSeparatorLine(true);
        auto button = PoiSheetCategoryButton::initWithFrame({0, 0, bounds().width(), kRowHeight});
        button->setTag(kButtonTag);
        button->setUserInteractionEnabled(false);
        cell->contentView()->addSubview(button);
    }
    if (auto* button = dynamic_cast<PoiSheetCategoryButton*>(cell->contentView()->viewWithTag(kButtonTag)))
        if (path.row >= 0 && static_cast<std::size_t>(path.row) < categories_.size())
            button->setCategory(categories_[static_cast<std::size_t>(path.row)]);
    return cell;
}

void PoiSheetCategorySelector::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= categories_.size()) return;
    selectedCategoryButton_->setCategory(categories_[static_cast<std::size_t>(path.row)]);
    toggleShowCategories();
    auto keep = sharedAs<PoiSheetCategorySelector>();
    if (auto d = delegate()) d->poiSheetCategorySelectorDidSelectCategory(*this, selectedCategory());
}

}  // namespace skyvela
