#pragma once
// One tile of the main menu: a grey square with an icon over a caption, framed by the menu's
// background colour. The tile carries what the layout file says it opens: a screen or action
// class, a link, and the title for the opened screen. Placeholder tiles that fill the last row
// of a page carry nothing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/ui/Button.h"

namespace skyvela {

class SVMenuButton : public platform::Button {
public:
    static std::shared_ptr<SVMenuButton> create(platform::Rect frame = {}) {
        return platform::makeShared<SVMenuButton>(frame);
    }
    // The size of the icon-and-caption block centred in every tile.
    static constexpr double kContentWidth = 164;
    static constexpr double kContentHeight = 142;
    static constexpr double kMinimumScaleFactor = 0.7333333333333333;  // 11 of 15 points

    // A tile for an entry of the layout file ("Title", "ViewTitle", "Tag", "Controller", "Image", "Url").
    static std::shared_ptr<SVMenuButton> createWithMenuItem(const platform::PlistValue& item);
    // The entry's "Title" key: the tile's identifier.
    const std::string& identifier() const { return identifier_; }

    const std::string& controllerClass() const { return controllerClass_; }
    void setControllerClass(std::string c) { controllerClass_ = std::move(c); }
    const std::string& url() const { return url_; }
    void setUrl(std::string u) { url_ = std::move(u); }
    const std::optional<std::string>& viewTitle() const { return viewTitle_; }
    void setViewTitle(std::optional<std::string> t) { viewTitle_ = std::move(t); }

    // The link of a layout entry's "Url": a string as it stands; for a dictionary of links by
    // language, the entry of the first of `localizations` (ordered by `preferences`) it has, else
    // its "default" entry; empty when there is none.
    static std::string resolvedURL(const platform::PlistValue& url, const std::vector<std::string>& localizations,
                                   const std::vector<std::string>& preferences);
    // The same with the main bundle's localizations and the user's preferred languages.
    static std::string resolvedURL(const platform::PlistValue& url);

    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

    // The entrance animation: caption and icon start enlarged and transparent ...
    void initAnimation();
    // ... and return to their place and full opacity over `duration`, after `delay`.
    void animateWithDuration(double duration, double delay);

protected:
    explicit SVMenuButton(platform::Rect frame) : platform::Button(platform::ButtonType::Custom, frame) {}
    void setUp() override;

private:
    std::string identifier_;
    std::string controllerClass_;
    std::string url_;
    std::optional<std::string> viewTitle_;
};

// The languages of `available` that match the first of `preferences` matched at all (the exact
// tag first, then by language alone); when none matches, "en" if available, else the first one.
std::vector<std::string> preferredLocalizationsFromArray(const std::vector<std::string>& available,
                                                         const std::vector<std::string>& preferences);

}  // namespace skyvela
