#include "shell/Database.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "platform/cloud/FolderStoreGroup.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/Predicate.h"
#include "platform/store/StoreError.h"
#include "shell/CustomCamera.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/KMLManager.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/Project.h"
#include "shell/SkyvelaModel.h"
#include "shell/SkyvelaSchema.h"

namespace skyvela {

using platform::AttributeValue;
using platform::ManagedObject;

Database& Database::sharedInstance() {
    static Database instance(platform::ContainerPaths::containerDirectory() + "/Skyvela.sqlite", staticStoreURL());
    return instance;
}

Database::Database(std::string userStorePath, std::string staticStorePath)
    : userStorePath_(std::move(userStorePath)), staticStorePath_(std::move(staticStorePath)) {}

Database::~Database() {
    // The coordinators may outlive the stack (contexts hold them): they stop telling it.
    if (coordinator_) coordinator_->setDamageHandler({});
    if (staticCoordinator_) staticCoordinator_->setDamageHandler({});
}

std::string Database::modelURL() const { return kSkyvelaModelName; }

std::string Database::staticStoreURL() {
    if (auto path = platform::Bundle::mainBundle().pathForResource("SkyvelaStatic", "sqlite")) return *path;
    return std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite";
}

std::weak_ptr<DatabaseDelegate> Database::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_;
}

void Database::setDelegate(std::weak_ptr<DatabaseDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<const platform::ManagedObjectModel> Database::managedObjectModel() { return skyvelaManagedObjectModel(); }

std::shared_ptr<const platform::ManagedObjectModel> Database::staticManagedObjectModel() {
    return skyvelaStaticManagedObjectModel();
}

std::string Database::userFacingDescription(const platform::Error& error, bool staticStore) {
    const char* key = "persistent_store_error_reason_other";
    if (error.domain == platform::kStoreErrorDomain) {
        switch (error.code) {
            case platform::kStoreErrorCorruptFile: key = "persistent_store_error_reason_damaged"; break;
            case platform::kStoreErrorIncompatibleStore: key = "persistent_store_error_reason_incompatible"; break;
            case platform::kStoreErrorOutOfSpace: key = "persistent_store_error_reason_full"; break;
            case platform::kStoreErrorNoPermission: key = "persistent_store_error_reason_permission"; break;
            default: break;
        }
        // The built-in store comes with the application: a missing, damaged or foreign one is
        // mended by installing the application again.
        if (staticStore && (error.code == platform::kStoreErrorCorruptFile || error.code == platform::kStoreErrorFileNotFound ||
                            error.code == platform::kStoreErrorIncompatibleStore))
            key = "static_persistent_store_error_reason_reinstall";
    }
    return platform::localizedString(key, "Common");
}

std::pair<std::string, std::string> Database::errorMessageAndTitle(const platform::Error& error, bool staticStore) {
    const std::string format = platform::localizedString(
        staticStore ? "static_persistent_store_unresolved_error_message_ios" : "persistent_store_unresolved_error_message_ios",
        "Common");
    // The user reads what happened and what to do; the file's path and the database's own
    // words go to the log only.
    const std::string reason = userFacingDescription(error, staticStore);
    std::string message = platform::StringFormatter::format(format, {reason}).value_or(format + " " + reason);
    std::string title = platform::localizedString(
        staticStore ? "static_persistent_store_unresolved_error_title" : "persistent_store_unresolved_error_title", "Common");
    return {std::move(message), std::move(title)};
}

void Database::reportOpenError(const platform::Error& error, bool staticStore) {
    std::fprintf(stderr, "Unresolved error %s, %s %ld\n", error.localizedDescription.c_str(), error.domain.c_str(), error.code);
    auto [message, title] = errorMessageAndTitle(error, staticStore);
    if (auto d = delegate().lock()) d->databasePersistentStoreCoordinatorDidGetError(message, title);
}

void Database::watchForDamage(platform::PersistentStoreCoordinator& coordinator, bool staticStore) {
    // Damage met while the application runs is told as an opening failure would be, once, from
    // the main loop (the read that met it may be in the middle of drawing a screen).
    coordinator.setDamageHandler([this, staticStore](const platform::Error& error) {
        std::fprintf(stderr, "Unresolved error %s, %s %ld\n", error.localizedDescription.c_str(), error.domain.c_str(),
                     error.code);
        auto [message, title] = errorMessageAndTitle(error, staticStore);
        platform::RunLoop::main().post([weak = delegate(), message = std::move(message), title = std::move(title)] {
            if (auto d = weak.lock()) d->databasePersistentStoreCoordinatorDidGetError(message, title);
        });
    });
}

std::shared_ptr<platform::PersistentStoreCoordinator> Database::persistentStoreCoordinator() {
    std::lock_guard lock(mutex_);
    if (!coordinator_) {
        coordinator_ = platform::PersistentStoreCoordinator::create(managedObjectModel());
        platform::Error error;
        // The user's store is theirs alone (0600, its folder 0700), made so or tightened.
        if (!userStorePath_.empty()) platform::ContainerPaths::preparePrivateFile(userStorePath_);
        if (coordinator_->addSQLiteStore(userStorePath_, {}, &error)) {
            watchForDamage(*coordinator_, false);
            // A store that is a member of a sync group records its saves from the start, whether
            // synchronisation runs now or its folder is away.
            platform::FolderStoreGroup::keepJournal(*coordinator_);
        } else {
            reportOpenError(error, false);
        }
    }
    return coordinator_;
}

std::shared_ptr<platform::PersistentStoreCoordinator> Database::staticPersistentStoreCoordinator() {
    std::lock_guard lock(mutex_);
    if (!staticCoordinator_) {
        staticCoordinator_ = platform::PersistentStoreCoordinator::create(staticManagedObjectModel());
        platform::Error error;
        if (staticCoordinator_->addSQLiteStore(staticStorePath_, {.readOnly = true}, &error))
            watchForDamage(*staticCoordinator_, true);
        else
            reportOpenError(error, true);
    }
    return staticCoordinator_;
}

std::shared_ptr<platform::ManagedObjectContext> Database::managedObjectContext() {
    std::shared_ptr<platform::ManagedObjectContext> made, context;
    {
        std::lock_guard lock(mutex_);
        if (!context_) {
            context_ = platform::ManagedObjectContext::create(platform::ConcurrencyType::MainQueue);
            context_->setPersistentStoreCoordinator(persistentStoreCoordinator());
            made = context_;
        }
        context = context_;
    }
    // An import the program did not finish leaves nothing behind: its items go before anyone reads.
    if (made) {
        KMLManager::removeUnfinishedImport(*made);
        repairDatesOutOfRange(*made);
    }
    return context;
}

std::size_t Database::repairDatesOutOfRange(platform::ManagedObjectContext& context) {
    const platform::Date first = platform::Date::distantPast(), last = platform::Date::distantFuture();
    std::size_t mended = 0;
    for (const char* entity : {"Planning", "CustomImage"}) {
        platform::FetchRequest request(entity);
        request.setPredicate(platform::Predicate::orPredicate(
            {platform::Predicate::comparison("date", platform::ComparisonOperator::Less, platform::PredicateOperand(first)),
             platform::Predicate::comparison("date", platform::ComparisonOperator::Greater, platform::PredicateOperand(last))}));
        for (const auto& object : context.executeFetchRequest(request)) {
            const auto date = object->valueForKey("date").dateValue();
            if (!date) continue;
            object->setValue(date->timeIntervalSinceReferenceDate() < 0 ? first : last, "date");
            ++mended;
        }
    }
    platform::Error error;
    if (mended > 0 && context.hasChanges() && !context.save(&error)) {
        std::fprintf(stderr, "Dates out of range could not be mended: %s\n", error.localizedDescription.c_str());
        context.rollback();
        return 0;
    }
    if (mended > 0) std::fprintf(stderr, "Mended %zu dates beyond the years 1 to 4001.\n", mended);
    return mended;
}

std::shared_ptr<platform::ManagedObjectContext> Database::staticManagedObjectContext() {
    std::lock_guard lock(mutex_);
    if (!staticContext_) {
        staticContext_ = platform::ManagedObjectContext::create(platform::ConcurrencyType::MainQueue);
        staticContext_->setPersistentStoreCoordinator(staticPersistentStoreCoordinator());
    }
    return staticContext_;
}

// --- Duplicates -------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ManagedObject>> Database::duplicateObjectsInArray(
    const std::vector<std::shared_ptr<ManagedObject>>& array,
    const std::function<bool(const ManagedObject&, const ManagedObject&)>& compare) {
    std::vector<std::shared_ptr<ManagedObject>> duplicates;
    for (std::size_t i = 0; i < array.size(); ++i)
        for (std::size_t j = i + 1; j < array.size(); ++j)
            if (compare(*array[i], *array[j])) duplicates.push_back(array[j]);
    return duplicates;
}

namespace {

// Every stored attribute but the identity equal; the coordinates within 1e-7 degree.
bool sameAttributes(const ManagedObject& a, const ManagedObject& b) {
    for (const platform::AttributeDescription* attribute : a.entity().attributes()) {
        const std::string& key = attribute->name;
        if (key == "uniqueIdentifier") continue;
        const AttributeValue x = a.valueForKey(key), y = b.valueForKey(key);
        if (x.isNull() || y.isNull()) {
            if (x.isNull() != y.isNull()) return false;
            continue;
        }
        if (key == "latitude" || key == "longitude") {
            if (!(std::fabs(x.doubleValue() - y.doubleValue()) < 1e-7)) return false;
        } else if (!(x == y)) {
            return false;
        }
    }
    return true;
}

// The photos of two objects hold the same contents (bytes and media type), in any order.
template <class Image>
bool samePhotos(const std::vector<std::shared_ptr<Image>>& a, const std::vector<std::shared_ptr<Image>>& b) {
    if (a.size() != b.size()) return false;
    struct Photo {
        std::uint64_t hash;
        platform::Data bytes;
        std::string mediaType;
        bool operator<(const Photo& o) const {
            return std::tie(hash, mediaType) < std::tie(o.hash, o.mediaType) ||
                   (hash == o.hash && mediaType == o.mediaType && bytes < o.bytes);
        }
        bool operator==(const Photo& o) const { return hash == o.hash && mediaType == o.mediaType && bytes == o.bytes; }
    };
    auto contents = [](const std::vector<std::shared_ptr<Image>>& images) {
        std::vector<Photo> out;
        for (auto& image : images) {
            Photo p{1469598103934665603ull, image->image().value_or(platform::Data{}), image->mediaType().value_or("")};
            for (std::uint8_t byte : p.bytes) p.hash = (p.hash ^ byte) * 1099511628211ull;  // FNV-1a
            out.push_back(std::move(p));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    return contents(a) == contents(b);
}

bool sameObject(const std::shared_ptr<ManagedObject>& a, const std::shared_ptr<ManagedObject>& b) {
    if (!a || !b) return !a && !b;
    return a->objectID() == b->objectID();
}

}  // namespace

bool Database::planningsAreDuplicates(const Planning& a, const Planning& b) {
    return sameAttributes(a, b) && sameObject(a.project(), b.project()) && samePhotos(a.planningImages(), b.planningImages());
}

bool Database::customPoisAreDuplicates(const CustomPoi& a, const CustomPoi& b) {
    return sameAttributes(a, b) && samePhotos(a.poiImages(), b.poiImages());
}

bool Database::customCamerasAreDuplicates(const CustomCamera& a, const CustomCamera& b) { return sameAttributes(a, b); }

void Database::removeDuplicatesWithCompletion(std::function<void(std::optional<platform::Error>)> completion) {
    platform::RunLoop::main().post([this, completion = std::move(completion)] {
        auto context = managedObjectContext();
        auto all = [&](const std::string& entity) { return context->executeFetchRequest(platform::FetchRequest(entity)); };
        std::vector<std::shared_ptr<ManagedObject>> duplicates;
        auto collect = [&](const std::vector<std::shared_ptr<ManagedObject>>& found) {
            duplicates.insert(duplicates.end(), found.begin(), found.end());
        };
        collect(duplicateObjectsInArray(all(Planning::entityName()), [](const ManagedObject& a, const ManagedObject& b) {
            return planningsAreDuplicates(static_cast<const Planning&>(a), static_cast<const Planning&>(b));
        }));
        collect(duplicateObjectsInArray(all(CustomPoi::entityName()), [](const ManagedObject& a, const ManagedObject& b) {
            return customPoisAreDuplicates(static_cast<const CustomPoi&>(a), static_cast<const CustomPoi&>(b));
        }));
        collect(duplicateObjectsInArray(all(CustomCamera::entityName()), [](const ManagedObject& a, const ManagedObject& b) {
            return customCamerasAreDuplicates(static_cast<const CustomCamera&>(a), static_cast<const CustomCamera&>(b));
        }));
        if (duplicates.empty()) {
            if (completion) completion(std::nullopt);
            return;
        }
        for (auto& object : duplicates) context->deleteObject(object);
        platform::Error error;
        bool saved = context->save(&error);
        if (completion) completion(saved ? std::nullopt : std::optional<platform::Error>(error));
    });
}

}  // namespace skyvela
