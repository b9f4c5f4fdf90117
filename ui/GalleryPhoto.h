#pragma once
// How a location sheet's gallery reaches the photos of a stored place: the place holds image
// objects of the user's store (GalleryImagesContainer), each of which can give its picture
// (GalleryPhoto). The objects carry the attributes "image" (bytes), "mediaType", "date".
#include <memory>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/store/ManagedObject.h"

namespace skyvela {

// The platform's uniform type identifiers of images and movies, as "mediaType" holds them.
inline constexpr const char* kGalleryImageType = "public.image";
inline constexpr const char* kGalleryMovieType = "public.movie";

class GalleryPhoto {
public:
    virtual ~GalleryPhoto() = default;
    // The decoded picture of a photo; none for a video.
    virtual std::shared_ptr<platform::Image> underlyingImage() const = 0;
    virtual const platform::ManagedObjectID& imageIdentifier() const = 0;
};

class GalleryImagesContainer {
public:
    virtual ~GalleryImagesContainer() = default;
    // The image objects, in no particular order.
    virtual std::vector<std::shared_ptr<platform::ManagedObject>> imageArray() const = 0;
    virtual void addNewImage(const std::shared_ptr<platform::ManagedObject>& image) = 0;
    virtual void removeImage(const std::shared_ptr<platform::ManagedObject>& image) = 0;
};

}  // namespace skyvela
