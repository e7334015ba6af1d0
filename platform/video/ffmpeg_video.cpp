// Plays an AVI file with libavformat, libavcodec, libswscale and
// libswresample. The file is outside input: only the AVI demuxer and the file
// protocol are allowed, the file, picture and sound sizes are bounded, an
// error in the pictures ends the video and an error in the sound track
// leaves the rest of the video silent.

#include "platform/ffmpeg_video.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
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
constexpr int kMaxReadsPerFrame = 4096;
// Picture packets read ahead while the sound is decoded ahead of them.
constexpr size_t kMaxQueuedPictures = 256;
constexpr int64_t kMaxQueuedBytes = 64ll << 20;
// The sound is decoded this far ahead of the clock, into a ring of twice that.
constexpr uint32_t kSoundLeadMs = 500;
constexpr size_t kSoundRingFrames = size_t(kAudioRate) * 2 * kSoundLeadMs / 1000;
// Bounds on a sound track's format and on one decoded block of it.
constexpr int kMaxSoundChannels = 8;
constexpr int kMinSoundRate = 4000, kMaxSoundRate = 192000;
constexpr int kMaxSoundBlock = kMaxSoundRate * 10;

void say(const std::string& path, const char* what) {
    debugOutput(("intro video " + path + ": " + what + "\n").c_str());
}

// The sound track between the decoder (the main thread) and the audio
// device's pull (its own thread). Frames are numbered from the start of the
// video and the pull plays frame n at the n-th frame it is asked for: one that
// is not decoded by then plays as silence and is dropped when it comes, so
// the sound never falls behind the pictures.
class SoundRing {
public:
    SoundRing() : ring_(kSoundRingFrames * kAudioChannels, 0) {}

    // Frames decoded so far; frames the device has played.
    uint64_t decoded() {
        std::lock_guard<std::mutex> guard(lock_);
        return decoded_;
    }
    bool full() {
        std::lock_guard<std::mutex> guard(lock_);
        return decoded_ >= played_ + kSoundRingFrames;
    }

    // Only frames still to come that fit the ring are kept.
    void append(const int16_t* frames, size_t count) {
        std::lock_guard<std::mutex> guard(lock_);
        for (size_t i = 0; i < count; ++i, ++decoded_) {
            if (decoded_ < played_ || decoded_ >= played_ + kSoundRingFrames) continue;
            size_t slot = size_t(decoded_ % kSoundRingFrames) * kAudioChannels;
            std::copy_n(frames + i * kAudioChannels, kAudioChannels, &ring_[slot]);
        }
    }

    // Every slot is cleared once played, so a frame never written plays as silence.
    void pull(int16_t* out, size_t frames) {
        std::lock_guard<std::mutex> guard(lock_);
        for (size_t i = 0; i < frames; ++i, ++played_) {
            size_t slot = size_t(played_ % kSoundRingFrames) * kAudioChannels;
            std::copy_n(&ring_[slot], kAudioChannels, out + i * kAudioChannels);
            std::fill_n(&ring_[slot], kAudioChannels, int16_t(0));
        }
    }

private:
    std::mutex lock_;
    std::vector<int16_t> ring_;
    uint64_t decoded_ = 0, played_ = 0;
};

class FfmpegVideo final : public VideoPlayer {
public:
    FfmpegVideo(Window& window, Clock& clock, AudioOpener openAudio)
        : window_(window), clock_(clock), openAudio_(std::move(openAudio)) {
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
        openSound();
        open_ = true;
        started_ = false;
        ended_ = false;
        endOfFile_ = false;
        flushed_ = false;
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
        if (!started_) {
            start_ = clock_.ticks(), started_ = true;
            startSound();
        }
        uint32_t now = clock_.ticks() - start_;
        if (sound_) decodeSoundUntil(now + kSoundLeadMs);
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
        device_.reset();  // first: the device's thread pulls from the ring
        ring_.reset();
        closeSound();
        for (AVPacket*& p : pictures_) av_packet_free(&p);
        pictures_.clear();
        queuedBytes_ = 0;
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
        for (int packets = 0, reads = 0; packets < kMaxPacketsPerFrame && reads < kMaxReadsPerFrame;) {
            int rc = avcodec_receive_frame(decoder_, frame_);
            if (rc == 0) return takeFrame();
            if (rc != AVERROR(EAGAIN)) break;  // drained or broken
            if (!pictures_.empty()) {
                AVPacket* p = pictures_.front();
                pictures_.pop_front();
                queuedBytes_ -= p->size;
                ++packets;
                rc = avcodec_send_packet(decoder_, p);
                av_packet_free(&p);
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    say(path_, "damaged picture");
                    break;
                }
            } else if (endOfFile_) {
                if (flushed_) break;
                avcodec_send_packet(decoder_, nullptr);  // flush what the decoder holds
                flushed_ = true;
            } else {
                readPacket();
                ++reads;
            }
        }
        ended_ = true;
        return false;
    }

    // Reads one packet: pictures are queued for decodeNext, sound is decoded
    // into the ring at once, anything else is dropped.
    void readPacket() {
        if (av_read_frame(format_, packet_) < 0) {
            endOfFile_ = true;
            if (sound_) decodeSound(nullptr);  // what the sound decoder still holds
            return;
        }
        if (packet_->stream_index == stream_) {
            AVPacket* p = av_packet_alloc();
            if (p) {
                av_packet_move_ref(p, packet_);
                queuedBytes_ += p->size;
                pictures_.push_back(p);
            }
        } else if (sound_ && packet_->stream_index == soundStream_) {
            decodeSound(packet_);
        }
        av_packet_unref(packet_);
    }

    // The sound track: a decoder and a converter to the output's format, or
    // nothing (no track, or one it cannot play: a debug line says which).
    void openSound() {
        const AVCodec* codec = nullptr;
        soundStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, stream_, &codec, 0);
        if (soundStream_ == AVERROR_STREAM_NOT_FOUND) {
            // Streams without channels or a rate are passed over by the search.
            for (unsigned i = 0; i < format_->nb_streams; ++i)
                if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                    return skipSound("sound format out of range");
            return;  // a silent video
        }
        if (soundStream_ < 0 || !codec) return skipSound("no sound decoder");
        const AVCodecParameters* par = format_->streams[soundStream_]->codecpar;
        int channels = par->ch_layout.nb_channels;
        if (channels <= 0 || channels > kMaxSoundChannels || par->sample_rate < kMinSoundRate ||
            par->sample_rate > kMaxSoundRate)
            return skipSound("sound format out of range");
        sound_ = avcodec_alloc_context3(codec);
        if (!sound_ || avcodec_parameters_to_context(sound_, par) < 0) return skipSound("bad sound parameters");
        sound_->thread_count = 1;
        if (avcodec_open2(sound_, codec, nullptr) < 0) return skipSound("sound decoder refused");
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &sound_->ch_layout,
                                sound_->sample_fmt, sound_->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler_) < 0)
            return skipSound("cannot convert the sound");
        soundFrame_ = av_frame_alloc();
        if (!soundFrame_) return skipSound("out of memory");
        ring_ = std::make_shared<SoundRing>();
    }

    void skipSound(const char* why) {
        say(path_, (std::string("sound track skipped: ") + why).c_str());
        closeSound();
    }

    // Keeps the ring, so what was decoded still plays.
    void closeSound() {
        swr_free(&resampler_);
        av_frame_free(&soundFrame_);
        avcodec_free_context(&sound_);
        soundStream_ = -1;
    }

    void startSound() {
        if (!sound_) return;
        if (openAudio_) {
            decodeSoundUntil(kSoundLeadMs);
            std::shared_ptr<SoundRing> ring = ring_;
            device_ = openAudio_([ring](int16_t* out, size_t frames) { ring->pull(out, frames); });
        }
        if (!device_) closeSound();  // nowhere to play it: not decoded at all
    }

    // Reads on until the sound decoded reaches `ms` into the video (or the
    // ring or the queue of pictures read ahead is full).
    void decodeSoundUntil(uint32_t ms) {
        const uint64_t until = uint64_t(ms) * kAudioRate / 1000;
        while (sound_ && !endOfFile_ && ring_->decoded() < until && !ring_->full() &&
               pictures_.size() < kMaxQueuedPictures && queuedBytes_ < kMaxQueuedBytes)
            readPacket();
    }

    // A packet (nullptr: the end) into the decoder, what comes out into the ring.
    void decodeSound(const AVPacket* packet) {
        int rc = avcodec_send_packet(sound_, packet);
        if (rc < 0 && rc != AVERROR_EOF) return skipSound("damaged sound");
        while ((rc = avcodec_receive_frame(sound_, soundFrame_)) == 0) {
            bool ok = soundFrame_->nb_samples > 0 && soundFrame_->nb_samples <= kMaxSoundBlock && convertSound();
            av_frame_unref(soundFrame_);
            if (!ok) return skipSound("cannot convert the sound");
        }
        if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) skipSound("damaged sound");
    }

    bool convertSound() {
        int most = swr_get_out_samples(resampler_, soundFrame_->nb_samples);
        if (most <= 0) return most == 0;
        converted_.resize(size_t(most) * kAudioChannels);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted_.data())};
        // A block whose format differs from the stream's is refused here.
        if (soundFrame_->format != sound_->sample_fmt || soundFrame_->sample_rate != sound_->sample_rate ||
            av_channel_layout_compare(&soundFrame_->ch_layout, &sound_->ch_layout) != 0)
            return false;
        int made = swr_convert(resampler_, out, most, const_cast<const uint8_t**>(soundFrame_->extended_data),
                               soundFrame_->nb_samples);
        if (made < 0) return false;
        ring_->append(converted_.data(), size_t(made));
        return true;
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
    std::deque<AVPacket*> pictures_;  // picture packets read ahead of their decoding
    int64_t queuedBytes_ = 0;
    AudioOpener openAudio_;
    AVCodecContext* sound_ = nullptr;  // null: no sound (none, skipped, or dropped)
    SwrContext* resampler_ = nullptr;
    AVFrame* soundFrame_ = nullptr;
    int soundStream_ = -1;
    std::vector<int16_t> converted_;
    std::shared_ptr<SoundRing> ring_;
    std::unique_ptr<AudioDevice> device_;
    AVRational timeBase_{1, 1000};
    double frameMs_ = 100;
    std::vector<uint16_t> pixels_;  // the latest decoded picture, 5-5-5
    bool open_ = false, started_ = false, ended_ = false, pending_ = false, endOfFile_ = false, flushed_ = false;
    uint32_t start_ = 0, length_ = 0, pendingMs_ = 0, endMs_ = 0;
    int64_t decoded_ = 0;
};

}  // namespace

std::unique_ptr<VideoPlayer> makeFfmpegVideoPlayer(Window& window, Clock& clock, AudioOpener openAudio) {
    return std::make_unique<FfmpegVideo>(window, clock, std::move(openAudio));
}

}  // namespace plat
