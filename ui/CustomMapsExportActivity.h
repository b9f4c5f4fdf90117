#pragma once
// Share-sheet entry "directions": the place opens in the desktop's map program through a geo: URI
// (RFC 5870, the title as label) when one handles it, else in the OpenStreetMap web map.
#include <optional>
#include <string>

#include "ui/CustomActivity.h"

namespace skyvela {

class CustomMapsExportActivity : public CustomActivity {
public:
    static constexpr const char* kWebMapURLFormat = "https://www.openstreetmap.org/?mlat=%1&mlon=%2#map=15/%1/%2";

    std::string activityTitle() const override;
    void performActivity() override;

    platform::LocationCoordinate2D coordinate() const { return coordinate_; }
    void setCoordinate(platform::LocationCoordinate2D c) { coordinate_ = c; }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> t) { title_ = std::move(t); }

    // "geo:10.500000,20.250000?q=10.500000,20.250000(Label)"
    std::string geoURI() const;
    std::string webMapURL() const;

protected:
    std::string typeSuffix() const override { return "mapsActivity"; }
    std::string imageName() const override { return "activityMaps"; }

private:
    platform::LocationCoordinate2D coordinate_{0, 0};
    std::optional<std::string> title_;
};

}  // namespace skyvela
