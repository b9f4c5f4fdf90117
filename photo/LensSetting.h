#pragma once
// The lens of a photographic calculation: its own focal length (metres) behind up to two
// teleconverters. A teleconverter set to a factor that is not above 0 is none (1).

namespace skyvela {

class LensSetting {
public:
    float focalLength() const { return focalLength_; }
    void setFocalLength(float metres) { focalLength_ = metres; }
    float teleconverter1() const { return teleconverter1_; }
    void setTeleconverter1(float factor) { teleconverter1_ = factor <= 0 ? 1.0f : factor; }
    float teleconverter2() const { return teleconverter2_; }
    void setTeleconverter2(float factor) { teleconverter2_ = factor <= 0 ? 1.0f : factor; }
    // Both teleconverters together.
    float teleconverter() const { return teleconverter1_ * teleconverter2_; }

protected:
    LensSetting() = default;
    // Stores the values as given.
    LensSetting(float focalLength, float teleconverter1, float teleconverter2)
        : focalLength_(focalLength), teleconverter1_(teleconverter1), teleconverter2_(teleconverter2) {}

    float focalLength_ = 0;
    float teleconverter1_ = 1;
    float teleconverter2_ = 1;
};

}  // namespace skyvela
