#pragma once
// A folder of saved plans.
#include <optional>
#include <string>
#include <vector>

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

namespace skyvela {

class Planning;

class Project : public platform::ManagedObject {
public:
    static std::string entityName() { return "Project"; }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }

    std::optional<std::string> name() const { return valueForKey("name").optionalString(); }
    void setName(const std::optional<std::string>& n) { setValue(n, "name"); }
    std::optional<bool> isArchived() const;
    void setIsArchived(const std::optional<bool>& a) { setValue(a, "isArchived"); }
    std::optional<std::string> uniqueIdentifier() const { return valueForKey("uniqueIdentifier").optionalString(); }
    std::vector<std::shared_ptr<Planning>> plannings() const;

    void awakeFromInsert() override;
};

}  // namespace skyvela
