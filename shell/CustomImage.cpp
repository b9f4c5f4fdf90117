#include "shell/CustomImage.h"

#include "shell/UniqueIdentifier.h"

namespace skyvela {

std::optional<platform::Data> CustomImage::image() const {
    auto v = valueForKey("image");
    if (auto d = v.dataValue()) return *d;
    return std::nullopt;
}

std::shared_ptr<platform::Image> CustomImage::underlyingImage() const {
    if (mediaType() != std::string(kUTTypeImage)) return nullptr;
    auto bytes = image();
    return bytes ? platform::Image::fromData(*bytes) : nullptr;
}

void CustomImage::awakeFromInsert() { assignUniqueIdentifierIfMissing(*this); }

}  // namespace skyvela
