// Plays an AVI file with libavformat, libavcodec and libswscale. The file is
// outside input: only the AVI demuxer and the file protocol are allowed, the
// file and the picture sizes are bounded, and any error ends the video.

#include "platform/ffmpeg_video.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/debug.h"

namespace plat {
namespace {

constexpr int64_t kMaxFileBytes = 512ll << 20;
constexpr int kMaxSide = 4096;
constexpr uint32_t kMaxLengthMs = 10 * 60 * 1000;
// Packets read while looking for one picture before the file counts as ended.
constexpr int kMaxPacketsPerFrame = 256;

void say(const std::string& path, const char* what) {
    debugOutput(("intro video " + path + ": " + what + "\n").c_str());
}

class FfmpegVideo final : public VideoPlayer {
public:
    FfmpegVideo(Window& window, Clock& clock) : window_(window), clock_(clock) {
        av_log_set_level(AV_LOG_QUIET);  // a damaged file gets our one debug line, not the decoder's chatter
    }
    ~FfmpegVideo() override { close(); }

    bool open(const std::string& path) override {
        close();
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;  // missing: no line at all
        if (st.st_size > kMaxFileBytes) return fail(path, "too large");
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        int rc = avformat_open_input(&format_, path.c_str(), av_find_input_format("avi"), &options);
        av_dict_free(&options);
        if (rc < 0) return fail(path, "not an AVI file");
        if (avformat_find_stream_info(format_, nullptr) < 0) return fail(path, "no stream information");
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return fail(path, "no video stream it can decode");
        const AVCodecParameters* par = format_->streams[stream_]->codecpar;
        if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide)
            return fail(path, "picture size out of range");
        decoder_ = avcodec_alloc_context3(codec);
        if (!decoder_ || avcodec_parameters_to_context(decoder_, par) < 0) return fail(path, "bad codec parameters");
        decoder_->thread_count = 1;
        if (avcodec_open2(decoder_, codec, nullptr) < 0) return fail(path, "decoder refused");
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) return fail(path, "out of memory");
        timeBase_ = format_->streams[stream_]->time_base;
        AVRational rate = av_guess_frame_rate(format_, format_->streams[stream_], nullptr);
        frameMs_ = rate.num > 0 && rate.den > 0 ? std::clamp(1000.0 * rate.den / rate.num, 1.0, 1000.0) : 100.0;
        int64_t duration = format_->duration;
        length_ = duration > 0 ? uint32_t(std::min<int64_t>(duration / 1000, kMaxLengthMs)) : 0;
        pixels_.assign(kScreenPixels, 0);
        path_ = path;
        open_ = true;
        started_ = false;
        ended_ = false;
        decoded_ = 0;
        endMs_ = 0;
        return true;
    }

    uint32_t length() const override { return open_ ? length_ : 0; }

    uint32_t position() override {
        if (!open_ || !started_) return 0;
        uint32_t at = clock_.ticks() - start_;
        // A file that ends early (or damaged) ends once its last picture has had its time.
        if (ended_ && at >= endMs_) return length_;
        return std::min(at, length_);
    }

    void step() override {
        if (!open_) return;
        if (!started_) start_ = clock_.ticks(), started_ = true;
        uint32_t now = clock_.ticks() - start_;
        bool due = false;
        while (!ended_) {
            if (!pending_ && !decodeNext()) break;
            if (pendingMs_ > now) break;
            pending_ = false;
            due = true;
        }
        if (due) window_.present(pixels_.data(), 0, PixelFormat::Rgb555);
    }

    void close() override {
        sws_freeContext(scaler_);
        scaler_ = nullptr;
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&decoder_);
        avformat_close_input(&format_);
        open_ = pending_ = false;
    }

private:
    bool fail(const std::string& path, const char* what) {
        say(path, what);
        close();
        return false;
    }

    // Decodes the next picture into pixels_; false (and ended) at the end of
    // the file or on an error.
    bool decodeNext() {
        for (int packets = 0; packets < kMaxPacketsPerFrame;) {
            int rc = avcodec_receive_frame(decoder_, frame_);
            if (rc == 0) return takeFrame();
            if (rc != AVERROR(EAGAIN)) break;  // drained or broken
            rc = av_read_frame(format_, packet_);
            if (rc < 0) {
                avcodec_send_packet(decoder_, nullptr);  // flush what the decoder holds
                if (avcodec_receive_frame(decoder_, frame_) == 0) return takeFrame();
                break;
            }
            if (packet_->stream_index == stream_) {
                ++packets;
                rc = avcodec_send_packet(decoder_, packet_);
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    av_packet_unref(packet_);
                    say(path_, "damaged picture");
                    break;
                }
            }
            av_packet_unref(packet_);
        }
        ended_ = true;
        return false;
    }

    bool takeFrame() {
        bool ok = frame_->width > 0 && frame_->height > 0 && frame_->width <= kMaxSide && frame_->height <= kMaxSide;
        if (ok) {
            scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, AVPixelFormat(frame_->format),
                                           kClientWidth, kClientHeight, AV_PIX_FMT_RGB555LE, SWS_BILINEAR, nullptr,
                                           nullptr, nullptr);
            uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels_.data()), nullptr, nullptr, nullptr};
            int pitches[4] = {kClientWidth * 2, 0, 0, 0};
            ok = scaler_ && sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, pitches) > 0;
        }
        int64_t ts = frame_->best_effort_timestamp;
        pendingMs_ = ts != AV_NOPTS_VALUE && ts >= 0 ? uint32_t(std::min<int64_t>(av_rescale_q(ts, timeBase_, {1, 1000}), kMaxLengthMs))
                                                     : uint32_t(std::min<double>(decoded_ * frameMs_, kMaxLengthMs));
        ++decoded_;
        endMs_ = uint32_t(std::min<double>(pendingMs_ + frameMs_, kMaxLengthMs));
        av_frame_unref(frame_);
        if (!ok) {
            say(path_, "cannot convert picture");
            ended_ = true;
            return false;
        }
        pending_ = true;
        return true;
    }

    Window& window_;
    Clock& clock_;
    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    AVRational timeBase_{1, 1000};
    double frameMs_ = 100;
    std::vector<uint16_t> pixels_;  // the latest decoded picture, 5-5-5
    bool open_ = false, started_ = false, ended_ = false, pending_ = false;
    uint32_t start_ = 0, length_ = 0, pendingMs_ = 0, endMs_ = 0;
    int64_t decoded_ = 0;
};

}  // namespace

std::unique_ptr<VideoPlayer> makeFfmpegVideoPlayer(Window& window, Clock& clock) {
    return std::make_unique<FfmpegVideo>(window, clock);
}

}  // namespace plat
