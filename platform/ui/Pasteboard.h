#pragma once
// The general pasteboard: text, a URL or an image copied in one place and pasted in another.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace platform {

class Pasteboard {
public:
    static Pasteboard& general();
    std::optional<std::string> string() const {
        if (system_.read && !image_) return system_.read();
        return string_;
    }
    void setString(std::string s) {
        clear();
        if (system_.write) system_.write(s);
        string_ = std::move(s);
    }
    // The desktop's clipboard behind the texts (the window host installs it); without one the
    // pasteboard keeps everything in memory.
    struct SystemClipboard {
        std::function<void(const std::string&)> write;
        std::function<std::optional<std::string>()> read;
    };
    void setSystemClipboard(SystemClipboard clipboard) { system_ = std::move(clipboard); }
    std::optional<std::string> url() const { return url_; }
    void setURL(std::string u) {
        clear();
        if (system_.write) system_.write(u);
        url_ = u;
        string_ = std::move(u);
    }
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> i) { clear(); image_ = std::move(i); }
    void clear() { string_.reset(); url_.reset(); image_.reset(); }

private:
    std::optional<std::string> string_, url_;
    std::shared_ptr<Image> image_;
    SystemClipboard system_;
};

}  // namespace platform
