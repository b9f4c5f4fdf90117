#pragma once
// The lens of a photographic calculation: its own focal length (metres) behind up to two
// teleconverters, and whether the camera fixes that focal length (a camera with a built-in lens:
// the calculators do not change it). A teleconverter set to a factor that is not above 0 is none
// (1).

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
    bool isFixedFocalLength() const { return isFixedFocalLength_; }
    void setIsFixedFocalLength(bool fixed) { isFixedFocalLength_ = fixed; }

protected:
    LensSetting() = default;
    // Stores the values as given.
    LensSetting(float focalLength, float teleconverter1, float teleconverter2)
        : focalLength_(focalLength), teleconverter1_(teleconverter1), teleconverter2_(teleconverter2) {}

    float focalLength_ = 0;
    float teleconverter1_ = 1;
    float teleconverter2_ = 1;
    bool isFixedFocalLength_ = false;
};

}  // namespace skyvela
