#include "ui/CustomActivity.h"

#include <charconv>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListSerialization.h"

namespace skyvela {

std::string CustomActivity::activityTypeWithSuffix(const std::string& suffix) {
    static const std::string prefix = [] {
        std::string id = "org.skyvela.Skyvela";
        if (auto path = platform::Bundle::mainBundle().pathForResource("Info", "plist")) {
            auto info = platform::PropertyListSerialization::propertyListWithContentsOfFile(*path);
            if (info && info->dictValue()) {
                auto it = info->dictValue()->find("CFBundleIdentifier");
                if (it != info->dictValue()->end() && it->second.stringValue() && !it->second.stringValue()->empty())
                    id = *it->second.stringValue();
            }
        }
        return id;
    }();
    return prefix + "." + suffix;
}

std::string CustomActivity::fixedDecimal(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

std::shared_ptr<platform::Image> CustomActivity::activityImage() const { return platform::Image::named(imageName()); }

}  // namespace skyvela
