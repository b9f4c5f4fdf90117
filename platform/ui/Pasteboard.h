#pragma once
// The general pasteboard: text, a URL or an image copied in one place and pasted in another.
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace platform {

class Pasteboard {
public:
    static Pasteboard& general();
    std::optional<std::string> string() const { return string_; }
    void setString(std::string s) { clear(); string_ = std::move(s); }
    std::optional<std::string> url() const { return url_; }
    void setURL(std::string u) { clear(); url_ = u; string_ = std::move(u); }
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> i) { clear(); image_ = std::move(i); }
    void clear() { string_.reset(); url_.reset(); image_.reset(); }

private:
    std::optional<std::string> string_, url_;
    std::shared_ptr<Image> image_;
};

}  // namespace platform
