#pragma once
// The result of a fetch request kept up to date for a table: after performFetch() it follows its
// context's changes (its own edits, saves of child contexts, merges of other contexts' saves) and
// reports each one to its delegate as an insert, delete, move or update with the old and new
// index paths, between controllerWillChangeContent and controllerDidChangeContent. One section.
// Main thread only, like the context it watches.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

namespace platform {

class ManagedObjectContext;
class FetchedResultsController;

struct FetchedIndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const FetchedIndexPath&) const = default;
};

enum class FetchedResultsChangeType { Insert = 1, Delete = 2, Move = 3, Update = 4 };

class FetchedResultsControllerDelegate {
public:
    virtual ~FetchedResultsControllerDelegate() = default;
    virtual void controllerWillChangeContent(FetchedResultsController& controller) {}
    // Insert: only the new path; Delete: only the old one; Move and Update: both.
    virtual void controllerDidChangeObject(FetchedResultsController& controller, const std::shared_ptr<ManagedObject>& object,
                                           std::optional<FetchedIndexPath> indexPath, FetchedResultsChangeType type,
                                           std::optional<FetchedIndexPath> newIndexPath) {}
    virtual void controllerDidChangeContent(FetchedResultsController& controller) {}
};

class FetchedResultsController : public std::enable_shared_from_this<FetchedResultsController> {
public:
    static std::shared_ptr<FetchedResultsController> create(FetchRequest request,
                                                            std::shared_ptr<ManagedObjectContext> context);
    ~FetchedResultsController();
    FetchedResultsController(const FetchedResultsController&) = delete;
    FetchedResultsController& operator=(const FetchedResultsController&) = delete;

    const FetchRequest& fetchRequest() const { return request_; }
    const std::shared_ptr<ManagedObjectContext>& managedObjectContext() const { return context_; }
    std::shared_ptr<FetchedResultsControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FetchedResultsControllerDelegate> d) { delegate_ = std::move(d); }

    // Fetches and starts following the context; false (with the error) when the fetch failed.
    bool performFetch(Error* error = nullptr);
    const std::vector<std::shared_ptr<ManagedObject>>& fetchedObjects() const { return objects_; }
    std::size_t numberOfSections() const { return 1; }
    std::size_t numberOfObjects() const { return objects_.size(); }
    std::shared_ptr<ManagedObject> objectAtIndexPath(const FetchedIndexPath& path) const;
    std::optional<FetchedIndexPath> indexPathForObject(const ManagedObject& object) const;

private:
    FetchedResultsController(FetchRequest request, std::shared_ptr<ManagedObjectContext> context);
    void contextChanged(const Notification& n);
    void observe();

    FetchRequest request_;
    std::shared_ptr<ManagedObjectContext> context_;
    std::weak_ptr<FetchedResultsControllerDelegate> delegate_;
    std::vector<std::shared_ptr<ManagedObject>> objects_;
    NotificationCenter::ObserverToken token_ = 0;
    bool reporting_ = false;
};

}  // namespace platform
