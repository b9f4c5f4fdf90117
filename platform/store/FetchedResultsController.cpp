#include "platform/store/FetchedResultsController.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"

namespace platform {

std::shared_ptr<FetchedResultsController> FetchedResultsController::create(FetchRequest request,
                                                                           std::shared_ptr<ManagedObjectContext> context) {
    return std::shared_ptr<FetchedResultsController>(new FetchedResultsController(std::move(request), std::move(context)));
}

FetchedResultsController::FetchedResultsController(FetchRequest request, std::shared_ptr<ManagedObjectContext> context)
    : request_(std::move(request)), context_(std::move(context)) {}

FetchedResultsController::~FetchedResultsController() {
    if (token_) NotificationCenter::defaultCenter().removeObserver(token_);
}

void FetchedResultsController::observe() {
    if (token_ || !context_) return;
    std::weak_ptr<FetchedResultsController> weak = weak_from_this();
    token_ = NotificationCenter::defaultCenter().addObserver(
        this, ManagedObjectContext::kObjectsDidChangeNotification,
        [weak](const Notification& n) {
            if (auto self = weak.lock()) self->contextChanged(n);
        },
        context_.get());
}

bool FetchedResultsController::performFetch(Error* error) {
    if (!context_) {
        if (error) *error = Error{"FetchedResultsControllerErrorDomain", 1, "No context"};
        return false;
    }
    Error e;
    auto found = context_->executeFetchRequest(request_, &e);
    if (!e.domain.empty()) {
        if (error) *error = e;
        objects_.clear();
        return false;
    }
    objects_ = std::move(found);
    observe();
    return true;
}

std::shared_ptr<ManagedObject> FetchedResultsController::objectAtIndexPath(const FetchedIndexPath& path) const {
    if (path.section != 0 || path.row < 0 || static_cast<std::size_t>(path.row) >= objects_.size()) return nullptr;
    return objects_[static_cast<std::size_t>(path.row)];
}

std::optional<FetchedIndexPath> FetchedResultsController::indexPathForObject(const ManagedObject& object) const {
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].get() == &object || objects_[i]->objectID() == object.objectID())
            return FetchedIndexPath{0, static_cast<int>(i)};
    return std::nullopt;
}

void FetchedResultsController::contextChanged(const Notification& n) {
    const ObjectsChange* change = ManagedObjectContext::objectsChange(n);
    if (!change || change->empty() || reporting_) return;
    // Only changes to objects of the fetched entity (or its sub-entities) can move rows.
    bool relevant = false;
    auto touches = [&](const std::vector<std::shared_ptr<ManagedObject>>& list) {
        for (auto& o : list)
            for (const EntityDescription* e = o ? &o->entity() : nullptr; e; e = e->superentity())
                if (e->name() == request_.entityName()) return true;
        return false;
    };
    relevant = touches(change->inserted) || touches(change->updated) || touches(change->deleted);
    if (!relevant) return;

    Error e;
    auto now = context_->executeFetchRequest(request_, &e);
    if (!e.domain.empty()) return;
    auto key = [](const std::shared_ptr<ManagedObject>& o) { return o->objectID().URIRepresentation(); };
    std::map<std::string, int> before, after;
    for (std::size_t i = 0; i < objects_.size(); ++i) before[key(objects_[i])] = static_cast<int>(i);
    for (std::size_t i = 0; i < now.size(); ++i) after[key(now[i])] = static_cast<int>(i);
    std::set<std::string> updated;
    for (auto& o : change->updated)
        if (o) updated.insert(key(o));

    struct Report {
        std::shared_ptr<ManagedObject> object;
        std::optional<FetchedIndexPath> from, to;
        FetchedResultsChangeType type;
    };
    std::vector<Report> reports;
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!after.count(key(objects_[i])))
            reports.push_back({objects_[i], FetchedIndexPath{0, static_cast<int>(i)}, std::nullopt, FetchedResultsChangeType::Delete});
    // Survivors in the longest run that kept its order stay; the others moved.
    std::vector<std::string> survivors;  // in the new order
    std::vector<int> oldIndex;
    for (auto& o : now)
        if (auto it = before.find(key(o)); it != before.end()) {
            survivors.push_back(key(o));
            oldIndex.push_back(it->second);
        }
    std::set<std::string> stayed;
    {
        std::vector<int> tails, tailAt, prev(oldIndex.size(), -1);
        for (std::size_t i = 0; i < oldIndex.size(); ++i) {
            auto pos = std::lower_bound(tails.begin(), tails.end(), oldIndex[i]) - tails.begin();
            if (pos > 0) prev[i] = tailAt[static_cast<std::size_t>(pos - 1)];
            if (static_cast<std::size_t>(pos) == tails.size()) {
                tails.push_back(oldIndex[i]);
                tailAt.push_back(static_cast<int>(i));
            } else {
                tails[static_cast<std::size_t>(pos)] = oldIndex[i];
                tailAt[static_cast<std::size_t>(pos)] = static_cast<int>(i);
            }
        }
        for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = prev[static_cast<std::size_t>(i)])
            stayed.insert(survivors[static_cast<std::size_t>(i)]);
    }
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::string k = key(now[i]);
        const FetchedIndexPath to{0, static_cast<int>(i)};
        auto b = before.find(k);
        if (b == before.end()) {
            reports.push_back({now[i], std::nullopt, to, FetchedResultsChangeType::Insert});
        } else if (!stayed.count(k)) {
            reports.push_back({now[i], FetchedIndexPath{0, b->second}, to, FetchedResultsChangeType::Move});
        } else if (updated.count(k)) {
            reports.push_back({now[i], FetchedIndexPath{0, b->second}, to, FetchedResultsChangeType::Update});
        }
    }
    objects_ = std::move(now);
    if (reports.empty()) return;
    auto d = delegate();
    if (!d) return;
    reporting_ = true;
    d->controllerWillChangeContent(*this);
    for (auto& r : reports) d->controllerDidChangeObject(*this, r.object, r.from, r.type, r.to);
    d->controllerDidChangeContent(*this);
    reporting_ = false;
}

}  // namespace platform
