#pragma once
// How the calculators keep their last inputs in the shared settings: a stored 0 means nothing
// stored and reads as the default, and so does anything that is not a finite number; only
// finite numbers are written. Typed lengths count only when finite and above 0 (a negative length
// would read as infinity in the models).
#include <memory>
#include <optional>
#include <string>

#include "photo/AbstractCamera.h"

namespace skyvela {

class SVManagedObjectContexts;

// Whether the calculators that offer both show the lens's focal length or its equivalent.
inline constexpr const char* kFocalLengthType = "global_focalLengthType";

struct CalculatorSettings {
    static float floatForKey(const std::string& key, float defaultValue);
    // Writes `value` when it is finite; anything else leaves the key as it was.
    static void setFloat(float value, const std::string& key);
    static bool isUsableLength(float metres) { return isPositive(metres); }
    // Finite and above 0: a value the calculators take (lengths, times, sizes, rates).
    static bool isPositive(double value);
    // The stored value when it is positive, else `defaultValue`.
    static float positiveFloatForKey(const std::string& key, float defaultValue);
    // A stored focal length (metres) within what the focal-length popover takes, and a stored
    // distance within what the distance popover takes; else `defaultValue`.
    static float focalLengthForKey(const std::string& key, float defaultValue);
    static float distanceForKey(const std::string& key, float defaultValue);

    // The current camera; when "global_camera" names a camera that is gone, the shipped one,
    // written back under both keys. A camera without a usable sensor counts as none.
    static std::optional<AbstractCamera> currentCamera(const std::shared_ptr<SVManagedObjectContexts>& contexts);
};

}  // namespace skyvela
