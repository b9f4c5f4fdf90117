#pragma once
// The KMZ exchange format: the one writer of points, plans and backups as KMZ archives, and the
// importer of KML, KMZ and GPX files opened with the application.
//
// An archive is a ZIP of the items' photos followed by one KML document. Per placemark k its
// photos are entries "photo%03d.jpg" (k = 0) or "photo%03d-%03d.jpg" (k, then the photo's number
// from 1), newest first, listed in its Data "images" as "<img src='NAME' />" repeated; the KML
// entry comes last. Sharing re-encodes each picture as JPEG (quality 0.7, deflated); a backup
// takes a stored JPEG byte for byte and stores it as it is (deflating a JPEG gains nothing). A
// movie has no picture: it is left out and its number stays taken. The whole-archive operations
// build the archive in a private temporary file; an archive that cannot be written is an error,
// never broken bytes.
//
// Import: "gpx" files give their first waypoint as a user point (once); "kml" files (read as KMZ when
// they do not parse) and "kmz" archives give plans (placemarks with a Data "date") and user points
// (every other placemark with a Point), with the photos the archive holds for them. Reading the
// file (readDocumentAtURL) touches no store and may run on any thread; it checks every listed photo
// whole but keeps none. The objects are made in a child of the user context (importDocument, main
// loop) and saved batch by batch, each batch's photos read from the archive again as it comes to
// them, so an archive's photos are never all held at once; a failed save, or a photo that no longer
// reads, discards the import's objects (the batches saved before too) and nothing else. Errors
// (domain "skyvela"): 200 no document can be read, 201 no placemark or waypoint at all, 202 saving
// failed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/GPXDocument.h"
#include "platform/foundation/KMLDocument.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/store/ManagedObjectContext.h"

namespace platform {
class AlertController;
class FetchedResultsController;
}

namespace skyvela {

class AbstractPoi;
class CustomImage;
class CustomPoi;
class GalleryImagesContainer;
class Planning;
class PoiCategory;
class SVManagedObjectContexts;

// A file read for import, before anything reaches the store.
struct KMLFileContents {
    enum class Kind { None, KML, GPX };
    Kind kind = Kind::None;
    std::optional<platform::KMLDocument> kml;
    std::optional<platform::GPXDocument> gpx;
    // A KMZ's path and the names of its listed entries that are pictures (each read whole and
    // checked here; the import reads them again as it comes to them).
    std::string archivePath;
    std::set<std::string> pictures;
    std::optional<platform::Error> error;  // domain "skyvela", code 200
    std::string reason;                    // why the file did not read (told with the error)
    std::size_t photosNotPictures = 0;     // listed entries left out: their bytes are no picture
};

class KMLManager {
public:
    using Photos = std::vector<std::shared_ptr<CustomImage>>;
    using Categories = std::vector<std::shared_ptr<PoiCategory>>;
    // Sharing re-encodes each picture; a backup keeps stored JPEG bytes and stores them undeflated.
    enum class PhotoBytes { Reencoded, AsStored };

    static constexpr const char* kErrorDomain = "skyvela";
    static constexpr long kErrorUnreadable = 200;
    static constexpr long kErrorNoRows = 201;
    static constexpr long kErrorSaving = 202;
    // Reading budget of a KMZ: entries, bytes per entry and in all.
    static constexpr std::size_t kMaxArchiveEntries = 20000;
    static constexpr std::uint64_t kMaxEntrySize = 64ull << 20;
    static constexpr std::uint64_t kMaxArchiveSize = 1ull << 30;
    // The budget an archive is read within (the backup's writer keeps to it too, so that what it
    // writes restores): at most `entries` entries, `entrySize` bytes an entry, and `totalSize`
    // bytes read in all beyond the archive's own size.
    struct ArchiveBudget {
        std::size_t entries = kMaxArchiveEntries;
        std::uint64_t entrySize = kMaxEntrySize;
        std::uint64_t totalSize = kMaxArchiveSize;
    };
    static ArchiveBudget archiveBudget();
    // Tests scale the budget down to make files just over it; a default-made one puts it back.
    static void setArchiveBudget(const ArchiveBudget& budget);

    KMLManager() = default;
    // A batched import still under way stops, and what it saved so far leaves the store.
    ~KMLManager();
    KMLManager(const KMLManager&) = delete;
    KMLManager& operator=(const KMLManager&) = delete;

    // ---- Whole archives (the bytes; none with the error when the archive cannot be written) ----
    // One point as "poi.kml" (index 0). A predefined point: its link as description, never photos.
    std::optional<platform::Data> kmlForPOI(const AbstractPoi& poi, bool addImages, platform::Error* error = nullptr);
    // Points in order as "plan.kml" (indices 1, 2, 3 ...).
    std::optional<platform::Data> kmlForPOIs(const std::vector<std::shared_ptr<AbstractPoi>>& pois, bool addImages,
                                             platform::Error* error = nullptr);
    // One plan as "plan.kml" (index 0).
    std::optional<platform::Data> kmlForPlan(const Planning& plan, bool addImages, platform::Error* error = nullptr);
    // The controller's plans in its order as "plan.kml" (indices 1, 2, 3 ...).
    std::optional<platform::Data> kmlForPlansInFetchedResultsController(const platform::FetchedResultsController& controller,
                                                                        bool addImages, platform::Error* error = nullptr);
    std::optional<platform::Data> kmlForPlans(const std::vector<std::shared_ptr<Planning>>& plans, bool addImages,
                                              platform::Error* error = nullptr);

    // What a share road shows instead of a mail when the archive could not be written.
    static std::shared_ptr<platform::AlertController> exportFailureAlert();
    // Writes archive bytes to `path` (through a private file moved into place); false on failure.
    static bool writeArchive(const platform::Data& bytes, const std::string& path);

    // ---- Building blocks (the backup drives these itself) ----------------------------------------
    void setPhotoBytes(PhotoBytes v) { photoBytes_ = v; }
    // The photo entries written so far and the largest of them, in bytes (a backup checks them
    // against what a restore reads).
    std::size_t photoEntriesWritten() const { return photoEntries_; }
    std::uint64_t largestPhotoWritten() const { return largestPhoto_; }
    PhotoBytes photoBytes() const { return photoBytes_; }
    // The plan's placemark and, when `images` is given, its photo entries and "images" listing.
    void addToKML(platform::KMLDocument& document, platform::ZipWriter& zipFile, const Planning& plan, const Photos* images,
                  std::uint64_t planIndex = 0);
    // A point placemark from its values (cid absent: a "cid" without value).
    void addToKML(platform::KMLDocument& document, platform::ZipWriter& zipFile, const std::optional<std::string>& poiWithName,
                  const std::optional<std::string>& notes, double latitude, double longitude,
                  std::optional<std::int64_t> cid, const std::optional<std::string>& category, const Photos* images,
                  std::uint64_t planIndex);
    // A container's gallery, newest first.
    static Photos sortedImages(const GalleryImagesContainer& container);
    static std::string photoEntryName(std::uint64_t index, std::uint64_t number);

    // ---- Import ----------------------------------------------------------------------------------
    // The one entry point: reads the file and imports it. Returns the last inserted plan or point;
    // writes the count on success and the error on failure; a file of another kind writes neither.
    std::shared_ptr<platform::ManagedObject> handleDocumentOpenURL(const std::string& path,
                                                                   const SVManagedObjectContexts& contexts,
                                                                   platform::Error* error, std::uint64_t* insertedItems);
    std::shared_ptr<platform::ManagedObject> parseKMLAtURL(const std::string& path, const SVManagedObjectContexts& contexts,
                                                           platform::Error* error, std::uint64_t* insertedItems);
    std::shared_ptr<platform::ManagedObject> parseGPXAtURL(const std::string& path, const SVManagedObjectContexts& contexts,
                                                           platform::Error* error, std::uint64_t* insertedItems);
    // The two halves: reading (any thread) and importing what was read (main loop).
    static KMLFileContents readDocumentAtURL(const std::string& path);
    std::shared_ptr<platform::ManagedObject> importDocument(const KMLFileContents& contents,
                                                            const SVManagedObjectContexts& contexts, platform::Error* error,
                                                            std::uint64_t* insertedItems);

    // The same import with each batch (made and saved) its own turn of the main loop (a file of
    // 100,000 placemarks never holds the interface): `progress` (0 to 1) after each batch, then
    // `completion` once with what importDocument gives (a file of another kind: no error, no count).
    // The manager must live until then; destroyed, it stops the import and takes back what it saved.
    struct ImportResult {
        std::shared_ptr<platform::ManagedObject> last;
        platform::Error error;
        std::uint64_t count = 0;
    };
    // A batch (one turn): at most kImportBatch placemarks, and photos it writes up to
    // kImportBatchBytes (every copy counts: an entry listed by many placemarks is written for
    // each; a batch's first photo goes in whatever its size); the photos of a placemark past
    // that go into the next batches. importDocument, which
    // holds its caller anyway, makes larger batches (fewer transactions): kImportAtOnceBatch
    // placemarks, photos up to kImportAtOnceBytes.
    static constexpr std::size_t kImportBatch = 250;
    static constexpr std::uint64_t kImportBatchBytes = 16ull << 20;
    static constexpr std::size_t kImportAtOnceBatch = 2000;
    static constexpr std::uint64_t kImportAtOnceBytes = 64ull << 20;
    void importDocumentInBatches(std::shared_ptr<const KMLFileContents> contents,
                                 std::shared_ptr<const SVManagedObjectContexts> contexts, std::function<void(double)> progress,
                                 std::function<void(const ImportResult&)> completion);

    // The items of an import the program did not finish (it stopped between batches): taken out
    // of the store, and the list of them removed; called once when the user's store opens. Returns
    // how many were taken out.
    static std::size_t removeUnfinishedImport(platform::ManagedObjectContext& context);
    // Where that list is kept for a store (beside its file; empty for a store without a file).
    static std::string unfinishedImportListPath(const platform::ManagedObjectContext& context);
    // Test hook: called after each saved batch with the plans and points saved so far.
    void setBatchSavedHook(std::function<void(std::size_t)> hook) { batchSavedHook_ = std::move(hook); }

    // What the last import left out and why, briefly (empty when it left nothing out); shown
    // after the count in the import's message.
    const std::string& leftOutReasons() const { return leftOut_; }

    // One placemark or waypoint into `context`; `success` true only when an object was inserted,
    // false when it lacks a category or a readable date, unchanged for a duplicate. A duplicate is
    // a stored item of the same name and place with at least as many photos that holds every
    // other value the file carries (notes, category; a plan's values as it writes them, so its
    // date to the second); within an import each stored item stands for one placemark only.
    std::shared_ptr<Planning> importPlan(const platform::KMLPlacemark& placemark, const platform::NumberFormatter& numbers,
                                         const platform::DateFormatter& dates, const KMLFileContents* unzipFile,
                                         platform::ManagedObjectContext& context, bool& success);
    std::shared_ptr<CustomPoi> importPOI(const platform::KMLPlacemark& placemark, const platform::NumberFormatter& numbers,
                                         const Categories& categories, const KMLFileContents* unzipFile,
                                         platform::ManagedObjectContext& context, bool& success);
    std::shared_ptr<CustomPoi> importPOI(const platform::GPXWaypoint& waypoint, const platform::NumberFormatter& numbers,
                                         const Categories& categories, platform::ManagedObjectContext& context, bool& success);
    // The listed photos the archive holds, added to the plan's or point's gallery (read from the
    // archive; within an import, from the import's reader).
    void unzipImagesFromFile(const KMLFileContents* unzipFile, const platform::KMLPlacemark& placemark,
                             GalleryImagesContainer& container, const std::string& entityName,
                             platform::ManagedObjectContext& context);

    // The entry names a placemark's "images" lists (src="..." or src='...', any case), in order.
    static std::vector<std::string> imageNamesInPlacemark(const platform::KMLPlacemark& placemark);
    // The same, each name once (at its first listing); the count is of these.
    static std::vector<std::string> distinctImageNamesInPlacemark(const platform::KMLPlacemark& placemark);
    static std::size_t imageCountInPlacemark(const platform::KMLPlacemark& placemark);
    // The entry names the <img> elements of a placemark's description show, in order: other
    // programs' archives hold their photos so ("<img src="files/hut.jpg">").
    static std::vector<std::string> descriptionImageNamesInPlacemark(const platform::KMLPlacemark& placemark);
    // The photos an import takes from an archive for a placemark: the ones "images" lists, then
    // the ones its description shows, each name once.
    static std::vector<std::string> photoNamesInPlacemark(const platform::KMLPlacemark& placemark);
    // The photos a stored copy of the placemark holds at the least: every one "images" lists, and
    // the pictures of the archive its description shows besides.
    static std::size_t photoCountExpected(const platform::KMLPlacemark& placemark, const KMLFileContents* unzipFile);
    static bool existsCategoryId(std::int64_t cid, const Categories& categories);
    // The cid of the category named "other".
    static std::optional<std::int64_t> defaultCategoryInArray(const Categories& categories);

private:
    // The plans and points an import compares placemarks with, by stored name: what the store held
    // before the import, read once per import (two items of one file that look alike are both
    // kept; one look-up a placemark instead of a fetch). A stored item that a placemark was found
    // to be leaves its list: it stands for one placemark only (a file holding two alike items
    // over a store that holds one of them brings the other back).
    struct DuplicateIndex {
        bool plansRead = false, poisRead = false;
        std::unordered_map<std::string, std::vector<std::shared_ptr<Planning>>> plans;
        std::unordered_map<std::string, std::vector<std::shared_ptr<CustomPoi>>> pois;
        // What a stored plan writes, made once when it is first compared.
        std::unordered_map<const Planning*, platform::KMLPlacemark> written;
    };
    // The candidates of that name (outside an import: fetched for this placemark alone).
    std::vector<std::shared_ptr<Planning>>& plansNamed(const std::string& name, platform::ManagedObjectContext& context);
    std::vector<std::shared_ptr<CustomPoi>>& poisNamed(const std::string& name, platform::ManagedObjectContext& context);
    const platform::KMLPlacemark& writtenPlan(const Planning& plan);
    std::vector<std::shared_ptr<Planning>> lonePlans_;
    std::vector<std::shared_ptr<CustomPoi>> lonePois_;
    std::optional<platform::KMLPlacemark> loneWritten_;

    void addPhotos(platform::KMLPlacemark& placemark, platform::ZipWriter& zipFile, const Photos& images, std::uint64_t index);
    PhotoBytes photoBytes_ = PhotoBytes::Reencoded;
    std::size_t photoEntries_ = 0;
    std::uint64_t largestPhoto_ = 0;
    struct ImportRun;
    struct PendingPhotos;
    bool addImportedPhotos(ImportRun& run, PendingPhotos& photos, GalleryImagesContainer& container,
                           platform::ManagedObjectContext& context);
    // Adds the photos a placemark of the batch before left over; true once none is left.
    bool continuePendingPhotos(ImportRun& run);
    std::shared_ptr<ImportRun> beginImport(const KMLFileContents& contents, const SVManagedObjectContexts& contexts,
                                           ImportResult& early);
    void importBatch(ImportRun& run, std::size_t limit, std::uint64_t bytes);
    bool saveBatch(ImportRun& run);
    void discardImport(ImportRun& run);
    bool takeBackBatch(ImportRun& run);
    bool compactAfterFailure(ImportRun& run);
    platform::Error failedImportError(ImportRun& run, platform::Error error);
    static bool isDiskFull(const platform::Error& error);
    static std::optional<std::string> unfinishedImportKey(const platform::ManagedObject& object);
    static bool appendToMarker(ImportRun& run, const std::string& lines, platform::Error& error);
    static void removeMarker(ImportRun& run);
    ImportResult finishImport(ImportRun& run);
    std::shared_ptr<const platform::Data> photoBytes(ImportRun& run, const std::string& name);
    std::uint64_t entrySize(ImportRun& run, const std::string& name);

    std::unique_ptr<DuplicateIndex> duplicates_;  // while an import runs
    ImportRun* current_ = nullptr;                 // the import whose batch is being made
    std::weak_ptr<ImportRun> batched_;             // the batched import under way
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string leftOut_;
    std::function<void(std::size_t)> batchSavedHook_;
};

}  // namespace skyvela
