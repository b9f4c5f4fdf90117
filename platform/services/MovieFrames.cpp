#include "platform/services/MovieFrames.h"

#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libffmpegthumbnailer/videothumbnailerc.h>
}

namespace platform {
namespace {

class FfmpegMovieFrames : public MovieFrameSource {
public:
    FfmpegMovieFrames() { av_log_set_level(AV_LOG_QUIET); }  // a file we cannot read is an answer, not news
    std::optional<std::vector<std::uint8_t>> firstFramePNG(const std::string& path) override {
        video_thumbnailer* t = video_thumbnailer_create();
        if (!t) return std::nullopt;
        video_thumbnailer_set_log_callback(t, [](ThumbnailerLogLevel, const char*) {});
        char start[] = "00:00:00";
        t->seek_time = start;
        t->thumbnail_image_type = Png;
        t->maintain_aspect_ratio = 1;
        video_thumbnailer_set_size(t, 0, 0);  // the movie's own size
        image_data* out = video_thumbnailer_create_image_data();
        std::optional<std::vector<std::uint8_t>> png;
        if (out && video_thumbnailer_generate_thumbnail_to_buffer(t, path.c_str(), out) == 0 && out->image_data_size > 0)
            png.emplace(out->image_data_ptr, out->image_data_ptr + out->image_data_size);
        if (out) video_thumbnailer_destroy_image_data(out);
        t->seek_time = nullptr;  // ours, not the library's to free
        video_thumbnailer_destroy(t);
        return png;
    }

    std::optional<double> durationSeconds(const std::string& path) override {
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) return std::nullopt;
        std::optional<double> seconds;
        if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration != AV_NOPTS_VALUE && format->duration >= 0)
            seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
        avformat_close_input(&format);
        return seconds;
    }
};

std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<MovieFrameSource>& sourceSlot() {
    static std::shared_ptr<MovieFrameSource> s;
    return s;
}

}  // namespace

std::shared_ptr<MovieFrameSource> MovieFrameSource::shared() {
    std::lock_guard lock(sourceMutex());
    if (!sourceSlot()) sourceSlot() = std::make_shared<FfmpegMovieFrames>();
    return sourceSlot();
}

void MovieFrameSource::setShared(std::shared_ptr<MovieFrameSource> source) {
    std::lock_guard lock(sourceMutex());
    sourceSlot() = std::move(source);
}

}  // namespace platform
