#pragma once
// A point of interest the user made (user store), with photos (CustomPoiImage). Its category is
// a PoiCategory of the static store, referred to by `cid`; the category object itself is kept in
// memory only (setCategory).
#include <optional>
#include <string>
#include <vector>

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "ui/GalleryPhoto.h"

namespace skyvela {

class CustomPoiImage;
class PoiCategory;

class CustomPoi : public platform::ManagedObject, public GalleryImagesContainer {
public:
    static std::string entityName() { return "CustomPoi"; }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }
    // Every user point of the context (unsorted).
    static std::vector<std::shared_ptr<CustomPoi>> customPoisInManagedObjectContext(platform::ManagedObjectContext& context);

    std::optional<std::string> uniqueIdentifier() const { return valueForKey("uniqueIdentifier").optionalString(); }
    void setUniqueIdentifier(const std::optional<std::string>& v) { setValue(v, "uniqueIdentifier"); }
    std::optional<std::string> name() const { return valueForKey("name").optionalString(); }
    void setName(const std::optional<std::string>& v) { setValue(v, "name"); }
    std::optional<std::string> country() const { return valueForKey("country").optionalString(); }
    void setCountry(const std::optional<std::string>& v) { setValue(v, "country"); }
    std::optional<double> latitude() const { return valueForKey("latitude").optionalDouble(); }
    void setLatitude(const std::optional<double>& v) { setValue(v, "latitude"); }
    std::optional<double> longitude() const { return valueForKey("longitude").optionalDouble(); }
    void setLongitude(const std::optional<double>& v) { setValue(v, "longitude"); }
    std::optional<std::string> link() const { return valueForKey("link").optionalString(); }
    void setLink(const std::optional<std::string>& v) { setValue(v, "link"); }
    std::optional<std::string> notes() const { return valueForKey("notes").optionalString(); }
    void setNotes(const std::optional<std::string>& v) { setValue(v, "notes"); }
    std::optional<std::int64_t> cid() const { return valueForKey("cid").optionalInteger(); }
    void setCid(const std::optional<std::int64_t>& v) { setValue(v, "cid"); }

    // The in-memory category; setting one also stores its cid.
    const std::shared_ptr<PoiCategory>& category() const { return category_; }
    void setCategory(const std::shared_ptr<PoiCategory>& category);

    std::vector<std::shared_ptr<CustomPoiImage>> poiImages() const;
    // The gallery's view of the photos: the same relation, as store objects.
    std::vector<std::shared_ptr<platform::ManagedObject>> imageArray() const override;
    void addNewImage(const std::shared_ptr<platform::ManagedObject>& image) override;
    void removeImage(const std::shared_ptr<platform::ManagedObject>& image) override;

    // A new point's starting place: "pois_mapPOILat"/"pois_mapPOILng" when the latitude key is
    // present (stored or registered), else -180, -180 (no position yet).
    void updatePoiDataWithUserDefaults();

    void awakeFromInsert() override;

private:
    std::shared_ptr<PoiCategory> category_;
};

}  // namespace skyvela
