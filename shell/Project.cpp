#include "shell/Project.h"

#include "shell/Planning.h"
#include "shell/UniqueIdentifier.h"

namespace skyvela {

std::optional<bool> Project::isArchived() const {
    auto v = valueForKey("isArchived");
    if (v.isNull()) return std::nullopt;
    return v.boolValue();
}

std::vector<std::shared_ptr<Planning>> Project::plannings() const { return relatedObjects<Planning>("plannings"); }

void Project::awakeFromInsert() { assignUniqueIdentifierIfMissing(*this); }

}  // namespace skyvela
