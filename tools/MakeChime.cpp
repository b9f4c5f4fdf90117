// Writes the countdown timer's end sound, "wind-message-ding.mp3": a soft two-note chime made here
// (bell-like partials with exponential decay), encoded as MP3 through libavcodec.
//     skyvela_make_chime resources/wind-message-ding.mp3
// Run by hand; the output is the shipped file.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 2.0;
constexpr double kPi = 3.14159265358979323846;

// One struck note: a fundamental and three inharmonic partials, each fading at its own rate.
double note(double t, double f) {
    if (t < 0) return 0;
    const double attack = std::min(1.0, t / 0.004);
    const double partials[4][3] = {{1.0, 1.0, 2.2}, {2.76, 0.45, 3.5}, {5.40, 0.20, 5.0}, {8.93, 0.08, 7.0}};
    double v = 0;
    for (const auto& p : partials) v += p[1] * std::exp(-p[2] * t) * std::sin(2 * kPi * f * p[0] * t);
    return attack * v;
}

std::vector<float> chime() {
    std::vector<float> samples(static_cast<std::size_t>(kRate * kSeconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double v = 0.32 * note(t, 880.0) + 0.28 * note(t - 0.18, 1318.5);
        const double fadeOut = std::min(1.0, (kSeconds - t) / 0.05);
        samples[i] = static_cast<float>(v * fadeOut);
    }
    return samples;
}

bool writePackets(AVCodecContext* ctx, AVFrame* frame, AVPacket* pkt, std::FILE* out) {
    if (avcodec_send_frame(ctx, frame) < 0) return false;
    while (true) {
        const int r = avcodec_receive_packet(ctx, pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        std::fwrite(pkt->data, 1, static_cast<std::size_t>(pkt->size), out);
        av_packet_unref(pkt);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.mp3\n", argv[0]);
        return 2;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!codec) {
        std::fprintf(stderr, "no MP3 encoder in libavcodec\n");
        return 1;
    }
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->bit_rate = 96000;
    ctx->sample_rate = kRate;
    ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&ctx->ch_layout, 1);
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        std::fprintf(stderr, "cannot open the encoder\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    AVFrame* frame = av_frame_alloc();
    frame->nb_samples = ctx->frame_size;
    frame->format = ctx->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
    av_frame_get_buffer(frame, 0);
    AVPacket* pkt = av_packet_alloc();
    const auto samples = chime();
    bool ok = true;
    for (std::size_t at = 0; at < samples.size() && ok; at += static_cast<std::size_t>(ctx->frame_size)) {
        av_frame_make_writable(frame);
        for (int i = 0; i < ctx->frame_size; ++i) {
            const std::size_t k = at + static_cast<std::size_t>(i);
            const float v = k < samples.size() ? samples[k] : 0.0f;
            if (ctx->sample_fmt == AV_SAMPLE_FMT_S16P || ctx->sample_fmt == AV_SAMPLE_FMT_S16)
                reinterpret_cast<int16_t*>(frame->data[0])[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
            else if (ctx->sample_fmt == AV_SAMPLE_FMT_S32P || ctx->sample_fmt == AV_SAMPLE_FMT_S32)
                reinterpret_cast<int32_t*>(frame->data[0])[i] = static_cast<int32_t>(std::lrint(v * 2147483647.0));
            else
                reinterpret_cast<float*>(frame->data[0])[i] = v;
        }
        frame->pts = static_cast<int64_t>(at);
        ok = writePackets(ctx, frame, pkt, out);
    }
    if (ok) ok = writePackets(ctx, nullptr, pkt, out);
    std::fclose(out);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return ok ? 0 : 1;
}
