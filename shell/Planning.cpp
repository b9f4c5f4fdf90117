/*
 * Connects a plan to the store: finding it by its identifier's URI, reading optional flags, and
 * reaching its folder and photos through the "project" and "images" relations.
 */
#include "shell/Planning.h"

#include "platform/store/PersistentStoreCoordinator.h"
#include "shell/PlanningImage.h"
#include "shell/Project.h"
#include "shell/UniqueIdentifier.h"

namespace skyvela {

std::shared_ptr<Planning> Planning::loadPlanById(const std::string& uri, platform::ManagedObjectContext& context) {
    auto coordinator = context.persistentStoreCoordinator();
    if (!coordinator) return nullptr;
    auto id = coordinator->managedObjectIDForURIRepresentation(uri);
    // Identifiers of other entities are turned away before any object is looked up; the cast below
    // then yields null if the object is not a Planning.
    if (!id || id->entity()->name() != entityName()) return nullptr;
    return std::dynamic_pointer_cast<Planning>(context.existingObjectWithID(*id));
}

std::optional<bool> Planning::flag(const char* key) const {
    auto v = valueForKey(key);
    // An unset flag stays distinct from a stored false; callers such as hasObstacleData choose the
    // default.
    if (v.isNull()) return std::nullopt;
    return v.boolValue();
}

std::shared_ptr<Project> Planning::project() const { return relatedObject<Project>("project"); }
void Planning::setProject(const std::shared_ptr<Project>& project) { setRelatedObject(project, "project"); }

std::vector<std::shared_ptr<PlanningImage>> Planning::planningImages() const { return relatedObjects<PlanningImage>("images"); }
std::vector<std::shared_ptr<platform::ManagedObject>> Planning::imageArray() const { return relatedObjects("images"); }
void Planning::addNewImage(const std::shared_ptr<platform::ManagedObject>& image) { addRelatedObject(image, "images"); }
void Planning::removeImage(const std::shared_ptr<platform::ManagedObject>& image) { removeRelatedObject(image, "images"); }

// The importer recognises plans already in the store by this identifier.
void Planning::awakeFromInsert() { assignUniqueIdentifierIfMissing(*this); }

}  // namespace skyvela
