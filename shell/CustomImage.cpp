#include "shell/CustomImage.h"

#include "shell/UniqueIdentifier.h"

namespace skyvela {

std::optional<platform::Data> CustomImage::image() const {
    auto v = valueForKey("image");
    if (auto d = v.dataValue()) return *d;
    return std::nullopt;
}

void CustomImage::awakeFromInsert() { assignUniqueIdentifierIfMissing(*this); }

}  // namespace skyvela
