#pragma once
// Told when a store cannot be opened; the application delegate shows it to the user.
#include <string>

namespace skyvela {

class DatabaseDelegate {
public:
    virtual ~DatabaseDelegate() = default;
    virtual void databasePersistentStoreCoordinatorDidGetError(const std::string& message, const std::string& title) = 0;
};

}  // namespace skyvela
