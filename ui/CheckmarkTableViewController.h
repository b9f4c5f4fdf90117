#pragma once
// The base of the list pickers that mark one value: they report the chosen value to their
// delegate from their row-selection handler.
#include <any>
#include <memory>

#include "ui/SVTableViewController.h"

namespace skyvela {

class CheckmarkTableViewControllerDelegate {
public:
    virtual ~CheckmarkTableViewControllerDelegate() = default;
    virtual void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) = 0;
};

class CheckmarkTableViewController : public SVTableViewController {
public:
    std::shared_ptr<CheckmarkTableViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CheckmarkTableViewControllerDelegate> d) { delegate_ = std::move(d); }

protected:
    CheckmarkTableViewController() = default;

private:
    std::weak_ptr<CheckmarkTableViewControllerDelegate> delegate_;
};

}  // namespace skyvela
