#pragma once
// The contest's index as the feed holds it: the bucket the image files live in and the image
// identifiers in feed order, read from the disk copy at once and brought up to date from the
// storage ("<storage base>awards.json"): a HEAD request tells whether the index changed since
// the disk copy (the copy carries the server's Last-Modified time), and only then is it
// downloaded again.
//
// Budgets: an index of at most 4 MiB and 10,000 images; identifiers as AwardsImageAPI accepts
// them; a bucket on https (or plain http to this machine) without user name or password, else
// the index shows nothing. A downloaded index that does not parse never replaces the disk copy.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"

namespace skyvela {

class AwardsIndex : public std::enable_shared_from_this<AwardsIndex> {
public:
    static constexpr const char* kIndexFileName = "awards.json";
    static constexpr const char* kLocalFileName = "awardsIndexFile.json";
    static constexpr std::size_t kMaximumIndexLength = 4 * 1024 * 1024;
    static constexpr std::size_t kMaximumImages = 10000;

    // What an index file says, checked.
    struct Content {
        std::string bucketUrl;
        std::vector<std::string> images;
    };

    static std::shared_ptr<AwardsIndex> create() { return std::shared_ptr<AwardsIndex>(new AwardsIndex()); }

    const std::string& bucketUrl() const { return bucketUrl_; }
    const std::vector<std::string>& images() const { return images_; }
    // True once an index has been applied (from disk or the network).
    bool hasIndex() const { return held_; }
    // "<storage base>awards.json"; empty when no storage is set up.
    static std::string indexURL();

    static std::string awardsIndexLocalFilePath();
    // The parsed disk copy; none when missing or not parsing.
    static std::optional<platform::Json> loadIndexFileFormDisk();
    // Writes the bytes to the disk copy atomically and dates it (the server's time when given).
    static bool saveFileOnDisk(const platform::Data& bytes, std::optional<platform::Date> modified = std::nullopt);
    // The checked content of a parsed index (empty for none or a bad one).
    static Content contentOfIndex(const std::optional<platform::Json>& json);
    void processJsonIndexFile(const std::optional<platform::Json>& json);
    void apply(Content content);

    // Whether the storage's index is newer than the disk copy (main loop).
    void hasUpdatedWebIndexWithCompletionHandler(std::function<void(bool updated, std::optional<platform::Error>)> completion);
    // Downloads the index; the parsed object (none when it failed or did not parse), on the main loop.
    void loadIndexFileFromWebWithCompletionHandler(std::function<void(std::optional<Content>)> completion);
    // Brings the held index up to date; completes once on the main loop with whether it changed.
    void loadIndexFileWithCompletionHandler(std::function<void(bool changed)> completion);

    // "EEE, dd MMM yyyy HH:mm:ss GMT" as HTTP writes dates.
    static std::optional<platform::Date> dateFromHTTPHeader(const std::string& text);
    // The disk copy's modification date.
    static std::optional<platform::Date> diskCopyDate();

private:
    AwardsIndex() = default;
    std::string bucketUrl_;
    std::vector<std::string> images_;
    bool held_ = false;
};

}  // namespace skyvela
