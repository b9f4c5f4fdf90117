#pragma once
// Plays one sound file at a time on the default audio device: the file is decoded whole (libavcodec)
// and fed to SDL's audio, repeated until stopped or its loops are done. No audio device: silent.
#include <string>
#include <vector>

namespace platform {

struct SoundPlayer {
    // The longest sound decoded and the biggest file read.
    static constexpr double kMaximumSeconds = 60;
    static constexpr long kMaximumFileBytes = 8L << 20;
    // False when the file cannot be read or decoded; true (and silent) without an audio device.
    static bool play(const std::string& path, int numberOfLoops);
    static void stop();
    // Decodes a file to mono samples at its own rate (for the tests); false when it cannot.
    static bool decode(const std::string& path, std::vector<float>& samples, int& sampleRate);
};

}  // namespace platform
