#pragma once
// The menu of the find tools (the frame's master pane): the rows of "plannerFind.plist", each a
// tool or a sub-menu. A chosen leaf row's untranslated title is remembered under
// "planner_default_find_menu" and handed to the delegate.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "ui/SVTableViewController.h"

namespace skyvela {

class AzimuthManager;
class FindMenuViewController;

class FindMenuViewControllerDelegate {
public:
    virtual ~FindMenuViewControllerDelegate() = default;
    virtual void findMenuViewControllerDidSelectRow(FindMenuViewController& menu, const platform::PlistValue& row) = 0;
};

class FindMenuViewController : public SVTableViewController {
public:
    static constexpr const char* kClassName = "FindMenuViewController";
    static constexpr const char* kDefaultMenuKey = "planner_default_find_menu";
    // Reads the menu file's "Rows"; `path` defaults to the shipped "plannerFind.plist".
    static std::shared_ptr<FindMenuViewController> create(std::optional<std::string> path = std::nullopt);
    // Both panes are on screen: the split view holding the menu is not collapsed (outside a split
    // view, a big screen).
    bool bothPanesShown() const;

    const platform::PlistArray& currentMenuList() const { return currentMenuList_; }
    void setCurrentMenuList(platform::PlistArray rows) { currentMenuList_ = std::move(rows); }
    const std::string& currentTitle() const { return currentTitle_; }
    const std::string& currentMenuType() const { return currentMenuType_; }
    long long currentLevel() const { return currentLevel_; }
    const std::optional<platform::IndexPath>& selectedRow() const { return selectedRow_; }
    bool autoDeselectRowOnAppear() const { return autoDeselectRowOnAppear_; }
    void setAutoDeselectRowOnAppear(bool a) { autoDeselectRowOnAppear_ = a; }
    void setDelegate(std::weak_ptr<FindMenuViewControllerDelegate> d) { delegate_ = std::move(d); }
    void setAzimuthManager(std::weak_ptr<AzimuthManager> m) { azimuthManager_ = std::move(m); }

    const platform::PlistValue* dictionaryForIndexPath(const platform::IndexPath& path) const;
    const platform::PlistValue* dictionaryForMenuTitle(const std::string& title) const;
    // The first row that opens a tool (no children).
    const platform::PlistValue* firstLeafRow() const;
    void selectMenuItemWithTitle(const std::string& title);
    void selectMenu();

    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void viewWillAppear(bool animated) override;

protected:
    FindMenuViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    platform::PlistArray currentMenuList_;
    std::string currentTitle_, currentMenuType_;
    long long currentLevel_ = 0;
    std::optional<platform::IndexPath> selectedRow_;
    std::weak_ptr<FindMenuViewControllerDelegate> delegate_;
    bool autoDeselectRowOnAppear_ = true;
    std::weak_ptr<AzimuthManager> azimuthManager_;
};

}  // namespace skyvela
