#include "shell/CoreDataNotification.h"

#include <algorithm>

#include "platform/store/ManagedObjectContext.h"

namespace skyvela {

std::vector<std::string> coreDataClasses(const platform::Notification& notification) {
    const platform::ObjectsChange* changes = platform::ManagedObjectContext::objectsChange(notification);
    return changes ? changes->entityNames() : std::vector<std::string>{};
}

bool hasModifiedObjectWithClass(const platform::Notification& notification, const std::string& entityName) {
    auto classes = coreDataClasses(notification);
    return std::find(classes.begin(), classes.end(), entityName) != classes.end();
}

}  // namespace skyvela
