#pragma once
// The stack of both stores: the user's store "Skyvela.sqlite" in the app-group container
// (created when missing, its schema extended when the model gained entities or attributes) and
// the read-only static store "SkyvelaStatic.sqlite" that ships with the application. Each has one
// main-queue context. A store that cannot be opened is reported to the delegate; its context then
// has no store behind it (fetches come back empty, saves fail). Damage found later is reported
// the same way (once, from the main loop); the store then refuses saves.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "shell/DatabaseDelegate.h"

namespace skyvela {

class Planning;
class CustomPoi;
class CustomCamera;

class Database {
public:
    // The stack of the application and its extensions, made on first use.
    static Database& sharedInstance();
    // A stack on the given files (the shared one uses groupStoreURL and the shipped static store).
    Database(std::string userStorePath, std::string staticStorePath);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Every member is made on first use and then kept.
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext();
    std::shared_ptr<const platform::ManagedObjectModel> managedObjectModel();
    std::shared_ptr<platform::PersistentStoreCoordinator> persistentStoreCoordinator();
    std::shared_ptr<platform::ManagedObjectContext> staticManagedObjectContext();
    std::shared_ptr<const platform::ManagedObjectModel> staticManagedObjectModel();
    std::shared_ptr<platform::PersistentStoreCoordinator> staticPersistentStoreCoordinator();

    // The user store's file: "Skyvela.sqlite" in the app-group container.
    const std::string& groupStoreURL() const { return userStorePath_; }
    // The user model's name (the model is declared in code, not read from a file).
    std::string modelURL() const;
    // Where the shipped static store is: the resources folder, else the build's generated files.
    static std::string staticStoreURL();

    std::weak_ptr<DatabaseDelegate> delegate() const;
    void setDelegate(std::weak_ptr<DatabaseDelegate> delegate);

    // Dates beyond the calendar's range (years 1 to 4001) that older imports and peers let into
    // the store (a plan dated in the year 99,999) are brought to the range's nearer end: such a
    // date hangs the screens that lay it out, and every peer of a sync refuses it. Runs when the
    // user's context is first made; returns how many dates were mended.
    static std::size_t repairDatesOutOfRange(platform::ManagedObjectContext& context);

    // Deletes the duplicates among the user's plans, points and cameras, as one block on the main
    // run loop after the caller returns; the completion gets the save's error, if any.
    void removeDuplicatesWithCompletion(std::function<void(std::optional<platform::Error>)> completion);
    // For every pair i < j that `compare` calls equal, the object at j (possibly more than once).
    static std::vector<std::shared_ptr<platform::ManagedObject>> duplicateObjectsInArray(
        const std::vector<std::shared_ptr<platform::ManagedObject>>& array,
        const std::function<bool(const platform::ManagedObject&, const platform::ManagedObject&)>& compare);

    // The duplicate rules: every attribute the user can edit is equal (coordinates within 1e-7
    // degree), plans are in the same folder, and the photos have the same contents.
    static bool planningsAreDuplicates(const Planning& a, const Planning& b);
    static bool customPoisAreDuplicates(const CustomPoi& a, const CustomPoi& b);
    static bool customCamerasAreDuplicates(const CustomCamera& a, const CustomCamera& b);

    // What the user is shown for a store's error: the message (what happened and what to do,
    // never a path or the database's own words) and the title.
    static std::pair<std::string, std::string> errorMessageAndTitle(const platform::Error& error, bool staticStore);
    // The sentence of the message that depends on the error.
    static std::string userFacingDescription(const platform::Error& error, bool staticStore);

private:
    void reportOpenError(const platform::Error& error, bool staticStore);
    void watchForDamage(platform::PersistentStoreCoordinator& coordinator, bool staticStore);

    const std::string userStorePath_;
    const std::string staticStorePath_;
    mutable std::recursive_mutex mutex_;
    std::weak_ptr<DatabaseDelegate> delegate_;
    std::shared_ptr<platform::PersistentStoreCoordinator> coordinator_, staticCoordinator_;
    std::shared_ptr<platform::ManagedObjectContext> context_, staticContext_;
};

}  // namespace skyvela
