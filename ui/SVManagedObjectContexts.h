#pragma once
// The pair of contexts every screen receives and passes on: the user store's (or a scratch child
// of it) and the static store's.
#include <memory>

#include "platform/store/ManagedObjectContext.h"

namespace skyvela {

class SVManagedObjectContexts {
public:
    static std::shared_ptr<SVManagedObjectContexts> managedObjectContextsWithUser(
        std::shared_ptr<platform::ManagedObjectContext> userContext,
        std::shared_ptr<platform::ManagedObjectContext> staticContext) {
        auto pair = std::make_shared<SVManagedObjectContexts>();
        pair->userContext_ = std::move(userContext);
        pair->staticContext_ = std::move(staticContext);
        return pair;
    }

    const std::shared_ptr<platform::ManagedObjectContext>& userContext() const { return userContext_; }
    void setUserContext(std::shared_ptr<platform::ManagedObjectContext> c) { userContext_ = std::move(c); }
    const std::shared_ptr<platform::ManagedObjectContext>& staticContext() const { return staticContext_; }
    void setStaticContext(std::shared_ptr<platform::ManagedObjectContext> c) { staticContext_ = std::move(c); }

private:
    std::shared_ptr<platform::ManagedObjectContext> userContext_;
    std::shared_ptr<platform::ManagedObjectContext> staticContext_;
};

}  // namespace skyvela
