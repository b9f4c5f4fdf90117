#pragma once
// What a context's save notification touched, by entity class (exact classes: a sub-entity such
// as PlanningImage does not count as its parent).
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace skyvela {

// The distinct entities of the inserted, updated and deleted objects, in the order first met;
// empty for a notification that carries no changes.
std::vector<std::string> coreDataClasses(const platform::Notification& notification);
bool hasModifiedObjectWithClass(const platform::Notification& notification, const std::string& entityName);

template <class T>
bool hasModifiedObjectWithClass(const platform::Notification& notification) {
    return hasModifiedObjectWithClass(notification, T::entityName());
}

}  // namespace skyvela
