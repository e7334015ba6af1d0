// The title sequence: hills under an evening sky, the sun sinking, and the
// game's name fading in to a bell figure over a swelling chord.

#include "worldbuilder/intro_video.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "worldbuilder/text_raster.h"
#include "worldbuilder/writers.h"

namespace ks::wb {
namespace {

// The size of every video frame, and also of the title mask, which holds one byte per pixel.
constexpr int kW = 640, kH = 480;

// An in-memory, seekable output for the AVI muxer (it goes back to fill in its headers).
struct MemoryOut {
    Bytes bytes;
    int64_t at = 0;
    // Grows the buffer when a write runs past its end. When the muxer has seeked back, it
    // overwrites bytes in place instead.
    static int write(void* opaque, uint8_t* buf, int size) {
        auto* m = static_cast<MemoryOut*>(opaque);
        if (size_t(m->at) + size_t(size) > m->bytes.size()) m->bytes.resize(size_t(m->at) + size_t(size));
        std::memcpy(m->bytes.data() + m->at, buf, size_t(size));
        m->at += size;
        return size;
    }
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* m = static_cast<MemoryOut*>(opaque);
        // The force flag is cleared, and an AVSEEK_SIZE query is answered with the current buffer
        // size.
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) return int64_t(m->bytes.size());
        int64_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? int64_t(m->bytes.size()) : 0;
        // A seek to a position before the start is refused with -1 and leaves `at` unchanged.
        if (base + offset < 0) return -1;
        m->at = base + offset;
        return m->at;
    }
};

// Blends linearly from a to b, truncates the result and clamps it to a byte: mix(40, 240, 0.5)
// gives 140.
uint8_t mix(int a, int b, double t) { return uint8_t(std::clamp(int(a + (b - a) * t), 0, 255)); }

// One picture in RGB24: sky, sun, two ranges of hills, the title faded by `fade`.
void drawFrame(std::vector<uint8_t>& rgb, int f, const std::vector<uint8_t>& title) {
    // t runs from 0 on the first frame to 1 on the last, so kIntroFrames must be at least 2. Over
    // that range the sun sinks from y=150 to y=240.
    double t = double(f) / (kIntroFrames - 1);
    int sunX = 420, sunY = 150 + int(90 * t);
    for (int y = 0; y < kH; ++y) {
        double sky = double(y) / kH;
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kW + x) * 3];
            // The sky runs from (40,40,110) at the top towards (240,150,90) at the bottom row.
            p[0] = mix(40, 240, sky), p[1] = mix(40, 150, sky), p[2] = mix(110, 90, sky);
            int dx = x - sunX, dy = y - sunY;
            int d2 = dx * dx + dy * dy;
            // Inside radius 45 the pixel is the solid sun. Between 45 and 80 a glow blends red and
            // green at up to half strength, at full glow by the disc and fading to nothing at 80.
            if (d2 < 45 * 45) p[0] = 255, p[1] = 215, p[2] = 120;
            else if (d2 < 80 * 80) {
                double glow = 1.0 - (std::sqrt(double(d2)) - 45) / 35;
                p[0] = mix(p[0], 255, glow * 0.5), p[1] = mix(p[1], 200, glow * 0.5);
            }
            // The hills are tested after the sun, so they cover it as it sinks. The near range is
            // tested last and lies over the far one.
            int far = 300 + int(30 * std::sin(x / 70.0) + 15 * std::sin(x / 23.0 + 1));
            int near = 360 + int(40 * std::sin(x / 110.0 + 2) + 10 * std::sin(x / 31.0));
            if (y > far) p[0] = 70, p[1] = 60, p[2] = 90;
            // The near hills get greener with depth, capped at 90 once a pixel is 140 rows below
            // the ridge.
            if (y > near) p[0] = 30, p[1] = uint8_t(std::min(90, 55 + (y - near) / 4)), p[2] = 40;
        }
    }
    // The title fades in over the second half.
    double fade = std::clamp((t - 0.3) / 0.5, 0.0, 1.0);
    for (size_t i = 0; i < title.size(); ++i) {
        if (!title[i]) continue;
        double a = fade * title[i] / 255.0;
        // The mask holds one byte per pixel, so mask index i is pixel i and the pixel's colour
        // starts at byte i*3.
        uint8_t* p = &rgb[i * 3];
        p[0] = mix(p[0], 250, a), p[1] = mix(p[1], 235, a), p[2] = mix(p[2], 200, a);
    }
}

// The title's coverage over the whole picture, centred in the sky.
std::vector<uint8_t> titleMask() {
    std::vector<uint8_t> mask(size_t(kW) * kH, 0);
    CTextRaster raster;
    std::string error;
    // If neither font opens, the mask stays all zero and the video has no title.
    if (!raster.open("DejaVuSerif-Bold.ttf", 56, error) && !raster.open("DejaVuSans-Bold.ttf", 56, error)) return mask;
    const std::string text = "Elvara Online";
    // The text is centred by its measured width, with its baseline 200 pixels from the top.
    int x = (kW - raster.measure(text)) / 2, baseline = 200;
    for (char c : text) {
        GlyphBitmap g = raster.glyph(uint8_t(c));
        for (int gy = 0; gy < g.h; ++gy)
            for (int gx = 0; gx < g.w; ++gx) {
                int px = x + g.left + gx, py = baseline - g.top + gy;
                // Glyph pixels outside the frame are skipped. Taking the max keeps the stronger
                // coverage where neighbouring glyphs overlap.
                if (px >= 0 && py >= 0 && px < kW && py < kH)
                    mask[size_t(py) * kW + px] = std::max(mask[size_t(py) * kW + px], g.coverage[size_t(gy) * g.w + gx]);
            }
        x += g.advance;
    }
    return mask;
}

// A tone with two overtones, faded in over `attack` seconds from `from`.
double pad(double s, double hz, double from, double attack) {
    if (s < from) return 0;
    double t = s - from, w = 2 * M_PI * hz * t;
    // The volume rises linearly to full over `attack` seconds. The three sines can reach 1.55
    // together.
    return std::min(1.0, t / attack) * (std::sin(w) + 0.4 * std::sin(2 * w) + 0.15 * std::sin(3 * w));
}

// A struck bell: the note and a bright inharmonic partial, dying away.
double bell(double s, double hz, double at) {
    if (s < at) return 0;
    double t = s - at, w = 2 * M_PI * hz * t;
    // The note dies away with a 0.7 s time constant. The partial at 2.76 times the frequency dies
    // faster, with 0.2 s.
    return std::exp(-t / 0.7) * (std::sin(w) + 0.3 * std::exp(-t / 0.2) * std::sin(2.76 * w));
}

// The sound at `s` seconds, within -1 to 1: A, E, A, C sharp entering one by
// one, the bells from kIntroBellMs on, and everything fading out at the end.
double soundAt(double s) {
    const double len = double(kIntroFrames) / kIntroFps, bellAt = kIntroBellMs / 1000.0;
    // The four tones enter 0.3 s apart. The 0.09 scale keeps their combined peak near 4 × 1.55 ×
    // 0.09, which is about 0.56.
    double v = 0.09 * (pad(s, 110.0, 0.0, 0.8) + pad(s, 164.81, 0.3, 0.8) + pad(s, 220.0, 0.6, 0.8) +
                       pad(s, 277.18, 0.9, 0.8));
    v += 0.22 * (bell(s, kIntroBellHz, bellAt) + bell(s, 1108.73, bellAt + 0.4) + bell(s, 1318.51, bellAt + 0.8));
    // Fades out over the last 0.7 s and in over the first 50 ms, so the sound starts and ends at
    // zero.
    double fade = std::clamp((len - s) / 0.7, 0.0, 1.0) * std::min(1.0, s / 0.05);
    // The clamp keeps the value within -1 to 1 when the tones and bells peak together.
    return std::clamp(v * fade, -1.0, 1.0);
}

struct Encoder {
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    MemoryOut memory;
    // Frees whatever has been allocated so far, so an early return at any step leaves nothing
    // behind. The AVIO buffer is freed separately from its context.
    ~Encoder() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (out) {
            if (out->pb) av_free(out->pb->buffer), avio_context_free(&out->pb);
            avformat_free_context(out);
        }
    }
    // Sends one frame (nullptr: flush) and writes every packet that comes out.
    bool send(AVCodecContext* codec, int stream, AVFrame* f) {
        // A null frame puts the encoder into draining. The loop stops on EAGAIN, meaning more
        // input is needed, or on EOF, meaning fully drained.
        if (avcodec_send_frame(codec, f) < 0) return false;
        for (;;) {
            int rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            // Packets carry times in the codec's time base, and the muxer expects its stream's,
            // which avformat_write_header may have changed.
            av_packet_rescale_ts(packet, codec->time_base, out->streams[stream]->time_base);
            packet->stream_index = stream;
            if (av_interleaved_write_frame(out, packet) < 0) return false;
        }
    }
};

// Returns nullptr when no encoder exists for the id, allocation fails or the codec will not open.
// A single thread and the bit-exact flag are set before setup runs.
AVCodecContext* openCodec(AVCodecID id, const std::function<void(AVCodecContext*)>& setup) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    setup(c);
    // On a failed open the context is freed, which sets c to null, so the caller gets nullptr.
    if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
    return c;
}

}  // namespace

Bytes buildIntroVideo(IntroSound sound) {
    Encoder e;
    // An AVI muxer with no file name; its output goes to memory through the AVIO context below.
    if (avformat_alloc_output_context2(&e.out, nullptr, "avi", nullptr) < 0) return {};
    e.out->flags |= AVFMT_FLAG_BITEXACT;
    constexpr int kBuffer = 1 << 16;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
    // Write-only, with a seek callback so the muxer can go back and fill in its headers in the
    // buffer.
    e.out->pb = avio_alloc_context(buffer, kBuffer, 1, &e.memory, nullptr, &MemoryOut::write, &MemoryOut::seek);
    // Frees the buffer that no AVIO context took over and returns empty Bytes, which callers treat
    // as failure.
    if (!e.out->pb) return av_free(buffer), Bytes{};
    e.video = openCodec(AV_CODEC_ID_MPEG4, [](AVCodecContext* c) {
        c->width = kW, c->height = kH, c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->time_base = {1, kIntroFps}, c->framerate = {kIntroFps, 1};
        // One keyframe per second of video, at a fixed quantiser of 3 rather than a target
        // bitrate.
        c->gop_size = kIntroFps;
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * 3;
    });
    e.audio = openCodec(AV_CODEC_ID_PCM_S16LE, [&](AVCodecContext* c) {
        // The audio time base is one sample, so audio pts count samples.
        c->sample_fmt = AV_SAMPLE_FMT_S16, c->sample_rate = sound.rate, c->time_base = {1, sound.rate};
        av_channel_layout_default(&c->ch_layout, sound.channels);
    });
    if (!e.video || !e.audio) return {};
    // Streams are created in this order, so video is stream 0 and audio stream 1, which are the
    // numbers send is given below.
    for (AVCodecContext* c : {e.video, e.audio}) {
        AVStream* s = avformat_new_stream(e.out, nullptr);
        if (!s || avcodec_parameters_from_context(s->codecpar, c) < 0) return {};
        s->time_base = c->time_base;
    }
    if (avformat_write_header(e.out, nullptr) < 0) return {};
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    e.scaler = sws_getContext(kW, kH, AV_PIX_FMT_RGB24, kW, kH, AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT,
                              nullptr, nullptr, nullptr);
    if (!e.frame || !e.packet || !e.scaler) return {};
    // The title mask is computed once and reused for every frame.
    std::vector<uint8_t> rgb(size_t(kW) * kH * 3), title = titleMask();
    for (int f = 0; f < kIntroFrames; ++f) {
        // The same AVFrame carries the video picture and then the audio samples, so it is
        // unreferenced before each new buffer is allocated.
        av_frame_unref(e.frame);
        e.frame->format = AV_PIX_FMT_YUV420P, e.frame->width = kW, e.frame->height = kH;
        if (av_frame_get_buffer(e.frame, 0) < 0) return {};
        drawFrame(rgb, f, title);
        const uint8_t* src[1] = {rgb.data()};
        int pitch[1] = {kW * 3};
        // Converts the RGB24 picture into the frame's YUV420P planes.
        sws_scale(e.scaler, src, pitch, 0, kH, e.frame->data, e.frame->linesize);
        e.frame->pts = f;
        if (!e.send(e.video, 0, e.frame)) return {};

        // The sound of this picture's time, the same in every channel.
        int64_t first = int64_t(f) * sound.rate / kIntroFps, end = int64_t(f + 1) * sound.rate / kIntroFps;
        av_frame_unref(e.frame);
        e.frame->format = AV_SAMPLE_FMT_S16, e.frame->sample_rate = sound.rate, e.frame->nb_samples = int(end - first);
        av_channel_layout_default(&e.frame->ch_layout, sound.channels);
        if (av_frame_get_buffer(e.frame, 0) < 0) return {};
        auto* samples = reinterpret_cast<int16_t*>(e.frame->data[0]);
        for (int64_t i = first; i < end; ++i) {
            // Scaled by 30000, so a full-scale sound stays inside the int16 range.
            auto v = int16_t(std::lround(soundAt(double(i) / sound.rate) * 30000));
            // S16 samples are interleaved, so each channel gets the same value in turn.
            for (int c = 0; c < sound.channels; ++c) *samples++ = v;
        }
        e.frame->pts = first;
        if (!e.send(e.audio, 1, e.frame)) return {};
    }
    // Both encoders are drained before the trailer. Writing the trailer seeks back to complete the
    // AVI headers in memory.
    if (!e.send(e.video, 0, nullptr) || !e.send(e.audio, 1, nullptr)) return {};
    if (av_write_trailer(e.out) < 0) return {};
    avio_flush(e.out->pb);
    return std::move(e.memory.bytes);
}

bool writeIntroVideo(COutputDir& out) {
    Bytes video = buildIntroVideo();
    // An empty result means encoding failed at some step.
    if (video.empty()) {
        out.fail("cannot encode the intro video");
        return false;
    }
    // The video is written under the music folder as intro.avi.
    return out.write("music/intro.avi", video);
}

}  // namespace ks::wb
