/*
 * Records audio to a WAV file in real time. A background thread wakes every kPullEveryMs and works
 * out from the clock how many frames are due since start. It then pulls that many from the current
 * output, or writes silence when none is open. Outputs register with the recorder and detach
 * themselves on destruction, under lock_, so the writing thread never pulls a dead output. finish
 * stops the thread, writes the final frames, rewrites the header with the real size and renames
 * the temporary file into place.
 */
#include "audio_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace plat {

namespace {

constexpr size_t kHeaderBytes = 44;
// A frame holds one 16-bit sample for each channel.
constexpr size_t kFrameBytes = 2 * kAudioChannels;
constexpr size_t kChunkFrames = 1024;
constexpr uint32_t kPullEveryMs = 20;
// The header's sizes are 32-bit: the file stops growing short of 4 GB (13 hours).
constexpr uint64_t kMaxFrames = (0xFFFFFFFFull - kHeaderBytes) / kFrameBytes;

// Stores values little-endian, as WAV requires, whatever the host byte order.
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }
void put32(uint8_t* p, uint32_t v) { put16(p, uint16_t(v)), put16(p + 2, uint16_t(v >> 16)); }

// The RIFF header of a 16-bit PCM file holding `frames` stereo frames.
void header(uint8_t* h, uint64_t frames) {
    // kMaxFrames keeps this product below 2^32, so the cast cannot wrap. For stereo a frame is 4
    // bytes, so 1000 frames give 4000 data bytes and a RIFF size of 4036. The RIFF size counts
    // everything after its own first 8 bytes.
    uint32_t data = uint32_t(frames * kFrameBytes);
    std::copy_n("RIFF", 4, h);
    put32(h + 4, uint32_t(kHeaderBytes - 8) + data);
    std::copy_n("WAVEfmt ", 8, h + 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, kAudioChannels);
    put32(h + 24, kAudioRate);
    put32(h + 28, kAudioRate * uint32_t(kFrameBytes));
    put16(h + 32, uint16_t(kFrameBytes));
    put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    put32(h + 40, data);
}

// Writes at an absolute offset, retrying on EINTR and continuing after short writes. A zero-byte
// write counts as failure so the loop cannot spin.
bool writeAll(int fd, const uint8_t* p, size_t n, off_t at) {
    while (n > 0) {
        ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w, n -= size_t(w), at += w;
    }
    return true;
}

}  // namespace

// An open output: pulled while it is the recorder's current one.
class AudioFileRecorder::Output final : public AudioDevice {
public:
    Output(AudioFileRecorder* owner, AudioPull pull) : owner(owner), pull(std::move(pull)) {}
    ~Output() override {
        // The detach happens before the pull member is destroyed, so the writing thread can no
        // longer be calling it.
        if (owner) owner->detach(this);
    }
    AudioFileRecorder* owner;  // null once replaced or the recorder is gone
    AudioPull pull;
};

std::unique_ptr<AudioFileRecorder> AudioFileRecorder::start(const std::string& path, Clock& clock) {
    std::filesystem::path target(path);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // The temporary name starts with a dot and sits in the target's own folder, so the final
    // rename stays within one file system.
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    uint8_t h[kHeaderBytes];
    header(h, 0);
    // mkostemp creates the file private to its owner, and fchmod widens the permissions. A header
    // claiming zero frames goes in first so the samples start at kHeaderBytes.
    if (!fd.valid() || ::fchmod(fd.get(), 0644) != 0 || !writeAll(fd.get(), h, kHeaderBytes, 0)) {
        if (fd.valid()) ::unlink(temp.c_str());
        std::fprintf(stderr, "client: cannot write %s\n", path.c_str());
        return nullptr;
    }
    std::unique_ptr<AudioFileRecorder> r(new AudioFileRecorder(fd.release(), path, temp, clock));
    // The thread starts only once the object is built and owned. finish, which the destructor
    // calls, joins the thread before the object goes away.
    r->thread_ = std::thread([p = r.get()] { p->run(); });
    return r;
}

AudioFileRecorder::AudioFileRecorder(int fd, std::string path, std::string temp, Clock& clock)
    : fd_(fd), path_(std::move(path)), temp_(std::move(temp)), clock_(clock), start_(clock.ticks()) {}

AudioFileRecorder::~AudioFileRecorder() {
    finish();
    std::lock_guard<std::mutex> guard(lock_);
    if (output_) output_->owner = nullptr;
}

std::unique_ptr<AudioDevice> AudioFileRecorder::open(AudioPull pull) {
    auto output = std::make_unique<Output>(this, std::move(pull));
    std::lock_guard<std::mutex> guard(lock_);
    // Any older output still alive is disowned: it is no longer pulled, and its destructor will
    // not touch the recorder.
    if (output_) output_->owner = nullptr;
    output_ = output.get();
    return output;
}

void AudioFileRecorder::detach(Output* output) {
    std::lock_guard<std::mutex> guard(lock_);
    if (output_ == output) output_ = nullptr;
}

void AudioFileRecorder::run() {
    std::unique_lock<std::mutex> stop(stopLock_);
    while (!stopping_) {
        stopSignal_.wait_for(stop, std::chrono::milliseconds(kPullEveryMs), [this] { return stopping_; });
        writeDue();
    }
}

void AudioFileRecorder::writeDue() {
    std::lock_guard<std::mutex> guard(lock_);
    // The elapsed time is taken modulo 2^32, so a wrapped tick counter still gives the right
    // difference. For example, 250 ms at a rate of 48000 makes 12000 frames due.
    uint64_t due = std::min<uint64_t>(uint64_t(uint32_t(clock_.ticks() - start_)) * kAudioRate / 1000, kMaxFrames);
    int16_t samples[kChunkFrames * kAudioChannels];
    uint8_t bytes[kChunkFrames * kFrameBytes];
    // Writes in chunks of at most kChunkFrames. Once a write fails, nothing more is written.
    while (!failed_ && written_ < due) {
        size_t n = size_t(std::min<uint64_t>(due - written_, kChunkFrames));
        if (output_ && output_->pull)
            output_->pull(samples, n);
        else
            std::fill_n(samples, n * kAudioChannels, int16_t(0));
        for (size_t i = 0; i < n * kAudioChannels; ++i) put16(bytes + 2 * i, uint16_t(samples[i]));
        failed_ = !writeAll(fd_.get(), bytes, n * kFrameBytes, off_t(kHeaderBytes + written_ * kFrameBytes));
        written_ += n;
    }
}

bool AudioFileRecorder::finish() {
    if (finished_) return result_;
    // Setting this first means a second call, including the destructor's, returns result_ without
    // repeating the work.
    finished_ = true;
    {
        std::lock_guard<std::mutex> stop(stopLock_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    if (thread_.joinable()) thread_.join();
    // The thread has been joined, so this last write runs alone and catches up to the moment of
    // finishing.
    writeDue();
    uint8_t h[kHeaderBytes];
    header(h, written_);
    result_ = !failed_ && writeAll(fd_.get(), h, kHeaderBytes, 0);
    // The close result is checked too, because a delayed write error can surface there.
    result_ = fd_.close() == 0 && result_;
    if (result_) result_ = ::rename(temp_.c_str(), path_.c_str()) == 0;
    if (!result_) {
        ::unlink(temp_.c_str());
        std::fprintf(stderr, "client: cannot write %s\n", path_.c_str());
    }
    return result_;
}

}  // namespace plat
