#pragma once
// A photo (or video) of the user store: the parent entity of PlanningImage and CustomPoiImage.
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"
#include "platform/store/ManagedObject.h"
#include "ui/GalleryPhoto.h"

namespace skyvela {

// The platform's uniform type identifiers of images and movies, as `mediaType` holds them.
inline constexpr const char* kUTTypeImage = "public.image";
inline constexpr const char* kUTTypeMovie = "public.movie";

class CustomImage : public platform::ManagedObject, public GalleryPhoto {
public:
    static std::string entityName() { return "CustomImage"; }

    std::optional<platform::Data> image() const;
    void setImage(const std::optional<platform::Data>& data) { setValue(data, "image"); }
    std::optional<platform::Date> date() const { return valueForKey("date").dateValue(); }
    void setDate(const std::optional<platform::Date>& d) { setValue(d, "date"); }
    std::optional<std::string> mediaType() const { return valueForKey("mediaType").optionalString(); }
    void setMediaType(const std::optional<std::string>& t) { setValue(t, "mediaType"); }
    std::optional<std::string> uniqueIdentifier() const { return valueForKey("uniqueIdentifier").optionalString(); }
    void setUniqueIdentifier(const std::optional<std::string>& u) { setValue(u, "uniqueIdentifier"); }

    // The picture decoded from `image` when mediaType is the image type; none for movies and
    // for bytes that do not decode.
    std::shared_ptr<platform::Image> underlyingImage() const override;
    // The gallery's identifier of the photo: its object identifier.
    const platform::ManagedObjectID& imageIdentifier() const override { return objectID(); }

    void awakeFromInsert() override;
};

}  // namespace skyvela
