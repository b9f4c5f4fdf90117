// Movie stills and lengths through the decoders, on a tiny movie this test encodes itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include "platform/graphics/ImageThumbnail.h"
#include "platform/services/MovieFrames.h"

namespace fs = std::filesystem;

namespace {

// `frames` frames of 64 × 48 at 5 per second, MPEG-4 in a QuickTime file; false when the
// libraries cannot write one.
bool writeMovie(const std::string& path, int frames) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return false;
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mov", path.c_str()) < 0 || !fmt) return false;
    AVStream* stream = avformat_new_stream(fmt, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = 64;
    enc->height = 48;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = AVRational{1, 5};
    enc->framerate = AVRational{5, 1};
    enc->gop_size = 1;
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, enc) >= 0;
    stream->time_base = enc->time_base;
    ok = ok && avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    frame->format = enc->pix_fmt;
    frame->width = enc->width;
    frame->height = enc->height;
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(enc, packet) >= 0) {
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(fmt, packet);
        }
    };
    for (int i = 0; ok && i < frames; ++i) {
        av_frame_make_writable(frame);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(x * 3 + i * 10);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                frame->data[1][y * frame->linesize[1] + x] = 128;
                frame->data[2][y * frame->linesize[2] + x] = 128;
            }
        frame->pts = i;
        ok = avcodec_send_frame(enc, frame) >= 0;
        drain();
    }
    avcodec_send_frame(enc, nullptr);
    drain();
    if (ok) ok = av_write_trailer(fmt) >= 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    if (fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

}  // namespace

TEST(MovieFrames, FirstFrameAndLength) {
    const fs::path dir = fs::path(testing::TempDir()) / "movie_frames";
    fs::create_directories(dir);
    const std::string movie = (dir / "tiny.mov").string();
    ASSERT_TRUE(writeMovie(movie, 10));
    auto source = platform::MovieFrameSource::shared();
    auto png = source->firstFramePNG(movie);
    ASSERT_TRUE(png);
    auto size = platform::ImageThumbnail::pixelSizeFromHeader(*png);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, (platform::Size{64, 48}));
    auto seconds = source->durationSeconds(movie);
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 2.0, 0.25);

    const std::string junk = (dir / "junk.mov").string();
    std::ofstream(junk) << "not a movie at all";
    EXPECT_FALSE(source->firstFramePNG(junk));
    EXPECT_FALSE(source->durationSeconds(junk));
    EXPECT_FALSE(source->durationSeconds((dir / "missing.mov").string()));
}
