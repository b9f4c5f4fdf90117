#pragma once
// The light record the points map makes for every point before clustering: a predefined point
// carries its pid, a user point its store identifier; the category is the category's cid.
#include <cstdint>
#include <string>

#include "poi/KDTreeProtocol.h"

namespace skyvela {

class TempPoi : public KDTreeProtocol {
public:
    TempPoi() = default;
    TempPoi(std::string title, platform::LocationCoordinate2D coordinate, PoiIdentifier identifier, std::int32_t category)
        : title_(std::move(title)), coordinate_(coordinate), identifier_(std::move(identifier)), categoryId_(category) {}

    const std::string& title() const override { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    platform::LocationCoordinate2D coordinate() const override { return coordinate_; }
    void setCoordinate(platform::LocationCoordinate2D c) { coordinate_ = c; }
    const PoiIdentifier& identifier() const override { return identifier_; }
    void setIdentifier(PoiIdentifier id) { identifier_ = std::move(id); }
    std::int64_t categoryId() const override { return categoryId_; }
    void setCategoryId(std::int64_t c) { categoryId_ = c; }

private:
    std::string title_;
    platform::LocationCoordinate2D coordinate_;
    PoiIdentifier identifier_;
    std::int64_t categoryId_ = 0;
};

}  // namespace skyvela
