#include "awards/AwardsImageData.h"

#include <cmath>

#include "core/geo/Formatters.h"
#include "platform/foundation/Utf8.h"

namespace skyvela {

std::shared_ptr<AwardsImageData> AwardsImageData::fromJsonObject(const std::optional<platform::Json>& json,
                                                                  const std::string& imageId) {
    auto record = std::make_shared<AwardsImageData>();
    record->imageId = imageId;
    if (!json || !json->isObject()) return record;
    record->permalink = platform::validUtf8(json->stringForKey("permalink").value_or(""));
    record->caption = platform::validUtf8(json->stringForKey("caption").value_or(""));
    auto dimension = [&](const char* key) {
        const double v = json->numberForKey(key).value_or(0);
        return std::isfinite(v) && v > 0 && v < 1e9 ? static_cast<float>(v) : 0.0f;
    };
    record->imageWidth = dimension("width");
    record->imageHeight = dimension("height");
    if (auto ts = json->stringForKey("ts")) {
        static thread_local platform::DateFormatter formatter = Formatters::RFC3339DateFormatterWithSpecificTimeZone();
        record->date = formatter.dateFromString(*ts);
    }
    return record;
}

}  // namespace skyvela
