#pragma once
// A share-sheet entry that keeps a copy of the shared file in the user's documents folder (the
// desktop's XDG documents folder, else ~/Documents), under a name that never replaces a file.
// The copy is written under a private name beside it (0600) and takes its own name only once
// whole; a copy that fails (a full disk) leaves nothing there, and says why.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "platform/ui/Activity.h"

namespace skyvela {

class SaveToDocumentsActivity : public platform::Activity {
public:
    static constexpr const char* kActivityType = "com.skyvela.saveToDocuments";
    std::string activityType() const override { return kActivityType; }
    std::string activityTitle() const override { return "Save to Documents"; }
    bool canPerformWithActivityItems(const std::vector<platform::ActivityItem>& items) const override;
    void prepareWithActivityItems(const std::vector<platform::ActivityItem>& items) override { items_ = items; }
    void performActivity() override;

    static std::string documentsDirectory();
    // Where the last copy went.
    const std::optional<std::string>& savedPath() const { return saved_; }
    // Why the last copy was not made (empty after a copy that was made).
    const std::string& failure() const { return failure_; }

    // A file written into the documents folder: its path, or why it is not there.
    struct Saved {
        std::optional<std::string> path;
        std::string failure;
    };
    // A copy of the file at `source`, named as it is (or with "-2", "-3" ... before its extension).
    static Saved saveCopyOfFile(const std::string& source);
    // `bytes` as a file named `fileName` (or with a number, as above).
    static Saved saveBytes(const platform::Data& bytes, const std::string& fileName);

private:
    std::vector<platform::ActivityItem> items_;
    std::optional<std::string> saved_;
    std::string failure_;
};

}  // namespace skyvela
