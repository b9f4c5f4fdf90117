#pragma once
// Standard shutter speeds with the texts shown for them.
#include <optional>
#include <string>
#include <vector>

namespace skyvela {

class ShutterSpeed {
public:
    ShutterSpeed(float value, std::string text) : value_(value), text_(std::move(text)) {}

    static ShutterSpeed shutterSpeedWithValue(float value, std::string text) { return {value, std::move(text)}; }
    // The 55 standard speeds, from 1/8000 s to 30 s.
    static std::vector<ShutterSpeed> standardShutterSpeeds();
    // The nearest speed of the list; nothing for an empty list or a value more than 10000 s from its first speed.
    static std::optional<ShutterSpeed> findNearestShutterSpeedOfValue(float seconds, const std::vector<ShutterSpeed>& speeds);

    float value() const { return value_; }        // seconds
    const std::string& text() const { return text_; }

private:
    float value_;
    std::string text_;
};

}  // namespace skyvela
