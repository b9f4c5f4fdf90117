#pragma once
// The circle of confusion adjusted for a print: the viewer's eyesight, the print size and the
// viewing distance. Kept as a keyed archive under "global_cameraAdjustedCocValues".
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"

namespace skyvela {

extern const char* const kUserDefaultsCameraAdjustedCocValues;  // "global_cameraAdjustedCocValues"

class CocCalculator {
public:
    CocCalculator() = default;
    // Reads an archive written by encodeWithCoder (absent values: 0, automatic calculation on).
    explicit CocCalculator(const platform::PlistDict& archive);
    // Writes the six archive keys.
    void encodeWithCoder(platform::PlistDict& archive) const;

    bool autoCalculateCoc() const { return autoCalculateCoc_; }
    void setAutoCalculateCoc(bool automatic) { autoCalculateCoc_ = automatic; }
    float cameraCoc() const { return cameraCoc_; }
    void setCameraCoc(float mm) { cameraCoc_ = mm; }
    int eyesight() const { return eyesight_; }
    void setEyesight(int eyesight) { eyesight_ = eyesight; }
    float printWidth() const { return printWidth_; }
    void setPrintWidth(float metres) { printWidth_ = metres; }
    float printHeight() const { return printHeight_; }
    void setPrintHeight(float metres) { printHeight_ = metres; }
    float viewingDistance() const { return viewingDistance_; }
    void setViewingDistance(float metres) { viewingDistance_ = metres; }

    // The typed value when automatic calculation is off; otherwise calculates, keeps and returns it.
    // Nothing when the inputs give no finite value (a print without size); the kept value is unchanged.
    std::optional<float> adjustedCoc();
    // A typed value (mm); a value that is not finite is refused (returns false).
    bool setAdjustedCoc(float mm);

    std::string eyesightString() const { return stringForEyeSight(eyesight_); }
    static std::string stringForEyeSight(int eyesight);
    static std::vector<std::string> eyeSightOptions();

private:
    bool autoCalculateCoc_ = true;
    float cameraCoc_ = 0;
    int eyesight_ = 0;
    float printWidth_ = 0.254f;
    float printHeight_ = 0.2032f;
    float viewingDistance_ = 0.254f;
    float adjustedCoc_ = 0;
};

}  // namespace skyvela
