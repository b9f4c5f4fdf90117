#pragma once
// The light record the points map builds for every point before clustering.
#include <cstdint>
#include <string>

#include "shell/KDTreeProtocol.h"

namespace skyvela {

class TempPoi : public KDTreeProtocol {
public:
    TempPoi() = default;
    // The category is the point's `cid` (a 32-bit number kept as the 64-bit categoryId).
    TempPoi(std::string title, platform::LocationCoordinate2D coordinate, PoiIdentifier identifier, std::int32_t category)
        : title_(std::move(title)), coordinate_(coordinate), identifier_(std::move(identifier)), categoryId_(category) {}

    std::string title() const override { return title_; }
    void setTitle(std::string v) { title_ = std::move(v); }
    platform::LocationCoordinate2D coordinate() const override { return coordinate_; }
    void setCoordinate(platform::LocationCoordinate2D v) { coordinate_ = v; }
    PoiIdentifier identifier() const override { return identifier_; }
    void setIdentifier(PoiIdentifier v) { identifier_ = std::move(v); }
    std::int64_t categoryId() const override { return categoryId_; }
    void setCategoryId(std::int64_t v) { categoryId_ = v; }

private:
    std::string title_;
    platform::LocationCoordinate2D coordinate_{};
    PoiIdentifier identifier_{std::int32_t{0}};
    std::int64_t categoryId_ = 0;
};

}  // namespace skyvela
