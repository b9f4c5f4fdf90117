#pragma once
// A local store's membership in a group kept in a folder (FolderCloudFileStore): the change
// exchange between the user's devices.
//
// Journal. While attached, every save of the store also writes, in the same SQLite transaction,
// what it changed (by each object's global identifier, relations as the related object's
// identifier) under one Lamport clock, with a stamp (clock, peer) per changed property. Saves
// made by the import itself are not journaled, so nothing is echoed back. A store that is a member
// journals its saves whether or not a group object is there (keepJournal).
//
// Export. The journal goes out as immutable change sets "peers/<peer>/<number>.set": a header
// line (schema, peer, number, clock, size and SHA-256 of the body) and the body, written under a
// temporary name and renamed. Photos and other bytes go out once as "blobs/<sha256>", checked
// against their name when read.
//
// Import. Other peers' sets are applied in (clock, peer) order, each with the peer's cursor in
// one transaction: per property the later (clock, peer) wins, different properties of one object
// all stay, an edit the deleting peer had not seen beats the delete, a set naming an object or a
// photo not known yet waits. A value or a change this store does not take (a date out of range,
// a value of the wrong type) is left out, as if it had not been made, and the rest of the set
// applies. A bad, truncated, foreign or newer-schema set waits (with every later set of its peer)
// and is tried again at the next merge; it is never half-applied. A merge that left something out
// or leaves a set waiting ends with an error (SyncEngineErrorBadFile) that names the sets and why,
// after applying all it could. The import's save goes to the delegate, which merges it into the
// user's context.
//
// The bookkeeping lives in the store's file, in tables "Z_SYNC...".
//
// Threads. The folder work of the operations (attach, export, reading, checking and applying
// sets) runs on the group's own serial worker, off the main run loop; the store is written there
// through a private context and the coordinator, as any background context does. Operations are
// started from the main loop and complete there; progress and the delegate's calls come on the
// main loop too, in order. A save of the user's made while a set is applied wins: the set's import
// notices it (the store's clock moved) and is done again over the new state.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloud/FolderCloudFileStore.h"
#include "platform/cloud/SyncEngine.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace platform {

class FolderWatch;

class FolderStoreGroup : public SyncStoreGroup, public std::enable_shared_from_this<FolderStoreGroup> {
public:
    // The attribute every synchronised entity carries as its global identity.
    static constexpr const char* kUniqueIdentifierKey = "uniqueIdentifier";
    static constexpr int kSchemaVersion = 2;
    // The store's membership ("attached" in its bookkeeping): none (never attached, or detached on
    // purpose: the next attach is a new membership), attached, or away (force-detached because the
    // folder went: changes are still journaled, and an attach to the same group resumes it).
    static constexpr int kMembershipNone = 0, kMembershipAttached = 1, kMembershipAway = 2;

    static std::shared_ptr<FolderStoreGroup> create(std::string identifier,
                                                    std::shared_ptr<PersistentStoreCoordinator> coordinator,
                                                    std::shared_ptr<FolderCloudFileStore> fileStore);
    ~FolderStoreGroup() override;

    // --- SyncStoreGroup ------------------------------------------------------------------------
    void attachPersistentStore(SyncCompletion completion) override;
    void merge(SyncCompletion completion) override;
    void cancelMerge(SyncCompletion completion) override;
    void processPendingChanges(SyncCompletion completion) override;
    void detachPersistentStore(SyncCompletion completion) override;
    void dismantle() override;
    bool isAttaching() const override { return attaching_; }
    bool isAttached() const override { return attached_; }
    bool isMerging() const override { return merging_; }
    void setDelegate(std::weak_ptr<SyncStoreGroupDelegate> delegate) override { delegate_ = std::move(delegate); }

    // This store's peer name in the group (made at the first attach).
    std::string peerIdentifier() const;
    // Sets skipped by the last merge (bad, partial, newer or waiting for what they name).
    std::size_t skippedSetCount() const { return skipped_; }
    // Sets applied since the group was made.
    std::size_t appliedSetCount() const { return applied_; }

    // Watches the group's folder for other peers' new sets (from attach on); each arrival, seen on
    // the main loop, tells the delegate of a remote change. Without the watch thread the caller
    // calls pollFolderWatch itself (tests).
    void startWatching();
    void setWatchThreadEnabled(bool enabled) { watchThread_ = enabled; }
    // Reads what the folder watch has seen; true when another peer's set arrived (the delegate has
    // been told).
    bool pollFolderWatch();

    // Named points where a test may stop (or hold) the process: "mid-export" (a set's temporary
    // file written), "after-rename" (a set in place, the journal not yet marked),
    // "before-import-save" (a set read and its changes made, not yet saved), "mid-import" (a set's
    // objects written, inside its transaction). Called on the thread doing the work.
    void setCrashPointHandler(std::function<void(const std::string&)> handler) { crashPoint_ = std::move(handler); }

    // Journals the saves of a store that is a member of a group (attached, or away since its
    // folder went) when no group object is there to do it: after the group is dismantled (the
    // engine's forced detach ends in that), and from the opening of a store on. A store that is
    // no member (never attached, or detached on purpose) journals nothing. A group made over the
    // store takes the saves over.
    static void keepJournal(PersistentStoreCoordinator& coordinator);

    // Whole steps, synchronously on the calling thread (the operations above run them on the
    // worker); not while an operation runs. The delegate hears of an import's saves on the
    // calling thread.
    std::optional<Error> exportChanges();
    // Applies every set that can be applied now; `shouldStop` is asked between sets. The error
    // names what was left out or waits, as a merge's does.
    std::optional<Error> importChanges(const std::function<bool()>& shouldStop = {});

private:
    FolderStoreGroup(std::string identifier, std::shared_ptr<PersistentStoreCoordinator> coordinator,
                     std::shared_ptr<FolderCloudFileStore> fileStore);
    struct PendingSet;
    struct ImportBookkeeping;

    std::optional<Error> attachNow(std::string& peer, std::string& groupId);
    // Runs `work` on the group's worker (serially, after what is queued); what it returns runs on
    // the main loop afterwards, once the worker is let go if nothing else waits for it.
    void onWorker(std::function<std::function<void()>()> work);
    void retireWorker();
    // Applies one set, again when a local save raced with it; `saved` gets what the store took.
    std::optional<Error> applySetRetrying(const PendingSet& set, bool& applied, ObjectsChange& saved);
    std::optional<Error> checkGroup();
    void installSaveHook();
    bool journalSave(StoreTransaction& tx, const std::vector<detail::ObjectChange>& changes,
                     const std::vector<std::optional<detail::Snapshot>>& before, Error* error);
    static bool journalChanges(StoreTransaction& tx, const std::vector<detail::ObjectChange>& changes,
                               const std::vector<std::optional<detail::Snapshot>>& before, Error* error);
    std::vector<PendingSet> pendingSets();
    std::optional<Error> applySet(const PendingSet& set, bool& applied, ObjectsChange& saved, bool& raced);
    // Applies one set (again when a local save raced with it); a set that waits joins the report.
    void applyReporting(const PendingSet& set, bool& applied, ObjectsChange& saved);
    // The report of what the merge left out or what waits, as the merge's error; none when
    // everything was taken.
    std::optional<Error> takeReport();
    bool knownBad(const std::filesystem::path& path) const;
    void rememberBad(const std::filesystem::path& path);
    void forceDetach(const Error& error);
    static void finish(SyncActivity activity, std::function<void()> done);
    void crashPoint(const char* name) const {
        if (crashPoint_) crashPoint_(name);
    }
    std::string groupPath() const;

    std::string identifier_;
    std::shared_ptr<PersistentStoreCoordinator> coordinator_;
    std::shared_ptr<FolderCloudFileStore> fileStore_;
    std::weak_ptr<SyncStoreGroupDelegate> delegate_;
    std::unique_ptr<FolderWatch> watch_;
    std::function<void(const std::string&)> crashPoint_;
    std::string peer_;
    std::string groupId_;
    bool watchThread_ = true;
    // Main loop only.
    bool attaching_ = false, attached_ = false, merging_ = false;
    // Asked for on the main loop, heard by the worker between sets.
    std::atomic<bool> cancelRequested_{false};
    std::atomic<std::size_t> skipped_{0}, applied_{0};
    // The folder work, one operation at a time: made when work comes, let go (its thread ended)
    // when none is left, so that an idle group holds no thread.
    std::unique_ptr<OperationQueue> worker_;
    std::size_t pendingWork_ = 0;  // main loop only
    // Sets found broken, with the size and change time they had then (the worker's, or the
    // caller's of importChanges).
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> badSets_;
    // What the merge under way left out or leaves waiting (the worker's, or the caller's of
    // importChanges), one line a set.
    std::vector<std::string> report_;
};

// SHA-256 of bytes, in lower-case hex.
std::string sha256Hex(const void* data, std::size_t size);

}  // namespace platform
