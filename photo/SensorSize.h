#pragma once
// A sensor's width and height in millimetres.

namespace skyvela {

class SensorSize {
public:
    SensorSize(float width, float height) : width_(width), height_(height) {}

    float width() const { return width_; }
    float height() const { return height_; }

    bool operator==(const SensorSize&) const = default;

private:
    float width_;
    float height_;
};

}  // namespace skyvela
