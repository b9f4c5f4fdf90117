#pragma once
// One contest image's information: caption, date, size and the code of its social post, read from
// the image's information file.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

namespace skyvela {

class AwardsImageData {
public:
    std::string imageId;
    std::string caption;
    std::optional<platform::Date> date;
    std::string permalink;
    float imageWidth = 0;
    float imageHeight = 0;

    // A record for the identifier from a parsed information object; none gives a record that
    // holds only the identifier. "ts" is read as "yyyy-MM-dd'T'HH:mm:ssZZZZZ".
    static std::shared_ptr<AwardsImageData> fromJsonObject(const std::optional<platform::Json>& json,
                                                           const std::string& imageId);
};

}  // namespace skyvela
