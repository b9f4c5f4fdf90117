#pragma once
// Stills and lengths of stored movie files, behind an interface so tests can stand in for the
// decoder. The shared source decodes with ffmpegthumbnailer (first frame) and libavformat
// (duration). Safe from any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class MovieFrameSource {
public:
    virtual ~MovieFrameSource() = default;
    // The first frame as PNG bytes at the movie's own size; none when the file is no readable movie.
    virtual std::optional<std::vector<std::uint8_t>> firstFramePNG(const std::string& path) = 0;
    // The length in seconds; none when it cannot be read.
    virtual std::optional<double> durationSeconds(const std::string& path) = 0;

    static std::shared_ptr<MovieFrameSource> shared();
    // Replaces the shared source (null restores the decoder).
    static void setShared(std::shared_ptr<MovieFrameSource> source);
};

}  // namespace platform
