#pragma once
// A share-sheet entry that keeps a copy of the shared file in the user's documents folder (the
// desktop's XDG documents folder, else ~/Documents), under a name that never replaces a file.
#include <optional>
#include <string>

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

private:
    std::vector<platform::ActivityItem> items_;
    std::optional<std::string> saved_;
};

}  // namespace skyvela
