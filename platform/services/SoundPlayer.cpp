/*
 * Decodes a whole sound file into mono floats in memory, then lets SDL's audio thread pull them
 * through a callback. One process-wide playback state links the two sides: its mutex covers the
 * samples, position and loop count that the callback shares with the calling thread. Starting a
 * sound first decodes it, then stops the earlier one, fills the state and opens a device at the
 * file's own rate.
 */
#include "platform/services/SoundPlayer.h"

#include <SDL.h>

#include <filesystem>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace platform {

namespace {

// Planar formats keep one plane per channel, the others interleave them: in stereo, sample 3 of
// channel 1 is at 3 * 2 + 1 = 7. Integers are scaled to -1..1, so a 16-bit 16384 becomes 0.5. A
// format not listed reads as silence.
float sampleAt(const AVFrame* f, int channel, int i) {
    const int channels = f->ch_layout.nb_channels;
    switch (f->format) {
    case AV_SAMPLE_FMT_FLTP: return reinterpret_cast<const float*>(f->data[channel])[i];
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(f->data[0])[i * channels + channel];
    case AV_SAMPLE_FMT_S16P: return reinterpret_cast<const int16_t*>(f->data[channel])[i] / 32768.0f;
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(f->data[0])[i * channels + channel] / 32768.0f;
    case AV_SAMPLE_FMT_S32P: return static_cast<float>(reinterpret_cast<const int32_t*>(f->data[channel])[i] / 2147483648.0);
    case AV_SAMPLE_FMT_S32:
        return static_cast<float>(reinterpret_cast<const int32_t*>(f->data[0])[i * channels + channel] / 2147483648.0);
    default: return 0;
    }
}

struct Playback {
    std::mutex mutex;
    std::vector<float> samples;
    std::size_t position = 0;
    int loopsLeft = 0;  // -1: for ever
    SDL_AudioDeviceID device = 0;
};

// Never freed, so an audio callback still running at process exit does not meet a destroyed mutex
// or vector.
Playback& playback() {
    static Playback* p = new Playback();
    return *p;
}

// Runs on SDL's audio thread and has to fill the whole buffer, with zeros once the loops are used
// up. With two samples a, b and loopsLeft 1 it writes a b a b, then silence; -1 is not counted
// down and so repeats without end.
void feed(void*, Uint8* stream, int length) {
    auto& p = playback();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto* out = reinterpret_cast<float*>(stream);
    const int count = length / static_cast<int>(sizeof(float));
    for (int i = 0; i < count; ++i) {
        if (p.position >= p.samples.size()) {
            // The test for no samples also stops an endless loop from indexing an empty vector.
            if (p.loopsLeft == 0 || p.samples.empty()) {
                out[i] = 0;
                continue;
            }
            if (p.loopsLeft > 0) --p.loopsLeft;
            p.position = 0;
        }
        out[i] = p.samples[p.position++];
    }
}

}  // namespace

// After a false result the outputs are not to be used: sampleRate may already hold a refused rate.
bool SoundPlayer::decode(const std::string& path, std::vector<float>& samples, int& sampleRate) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > static_cast<std::uintmax_t>(kMaximumFileBytes)) return false;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
    bool ok = false;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // A block that runs once: each break skips to the shared release of the libav objects below,
    // which accepts those still null.
    do {
        if (avformat_find_stream_info(format, nullptr) < 0) break;
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream < 0) break;
        const AVCodec* decoder = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        if (!decoder) break;
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0) break;
        if (avcodec_open2(codec, decoder, nullptr) < 0) break;
        sampleRate = codec->sample_rate;
        if (sampleRate <= 0 || sampleRate > 384000) break;
        // At 44100 Hz this is 60 * 44100 = 2646000 samples; the rate check above keeps the product
        // bounded.
        const std::size_t limit = static_cast<std::size_t>(kMaximumSeconds * sampleRate);
        samples.clear();
        auto drain = [&] {
            while (avcodec_receive_frame(codec, frame) == 0) {
                const int channels = std::max(1, frame->ch_layout.nb_channels);
                for (int i = 0; i < frame->nb_samples && samples.size() < limit; ++i) {
                    float v = 0;
                    for (int c = 0; c < channels; ++c) v += sampleAt(frame, c, i);
                    samples.push_back(v / static_cast<float>(channels));
                }
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0 && samples.size() < limit) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) drain();
            av_packet_unref(packet);
        }
        // A null packet puts the decoder in draining mode, so the frames it still holds back come
        // out.
        avcodec_send_packet(codec, nullptr);
        drain();
        ok = !samples.empty();
    } while (false);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return ok;
}

// Decoding comes before stop(), so a file that fails leaves the current sound playing.
bool SoundPlayer::play(const std::string& path, int numberOfLoops) {
    std::vector<float> samples;
    int rate = 0;
    if (!decode(path, samples, rate)) return false;
    stop();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return true;  // no audio: silent
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 2048;
    want.callback = feed;
    auto& p = playback();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.samples = std::move(samples);
        p.position = 0;
        p.loopsLeft = numberOfLoops < 0 ? -1 : numberOfLoops;
    }
    SDL_AudioSpec have{};
    // With no changes allowed (the last 0), SDL converts to the device's format itself, and feed
    // can rely on mono floats. The device opens paused.
    p.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (p.device == 0) return true;  // no device: silent
    SDL_PauseAudioDevice(p.device, 0);
    return true;
}

void SoundPlayer::stop() {
    auto& p = playback();
    if (p.device != 0) {
        // Closed before the mutex is taken: SDL waits here for a running callback, and that
        // callback may need the mutex.
        SDL_CloseAudioDevice(p.device);
        p.device = 0;
    }
    std::lock_guard<std::mutex> lock(p.mutex);
    p.samples.clear();
    p.position = 0;
    p.loopsLeft = 0;
}

}  // namespace platform
