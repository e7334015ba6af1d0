#pragma once
// The copy engine: one worker thread copies the files of a size from the
// image's game folder into the installation folder, with progress, pause,
// cancel and the two questions (disk full, other error) answered by the main
// thread. The worker never shows anything itself: it posts a question and
// waits for the answer.
//
// Each file is written to a temporary name beside its final name and renamed
// into place, so a file is either complete or absent at every moment (a
// running client that maps the old file keeps its old copy; a link planted
// at the final name is replaced, never followed).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ks::welcome {

// Result of copying one file; error carries the system's errno.
enum class CopyCode {
    Done = 0,
    SizeUnreadable = 1,
    SourceUnopenable = 2,
    DestinationUncreatable = 3,
    Cancelled = 4,
    ReadError = 5,
    WriteError = 6,
};

struct CopyResult {
    CopyCode code = CopyCode::Done;
    int error = 0;
};

// What the worker ended with. Running until it has ended.
enum class CopyOutcome { Running, Done, Cancelled, Failed };

enum class CopyQuestionKind { NotEnoughRoom, Error };

struct CopyQuestion {
    CopyQuestionKind kind = CopyQuestionKind::Error;
    std::string fileName;  // the list name of the failing file
    int error = 0;         // errno
};

struct CopyProgress {
    std::string from, to;     // paths of the file being copied
    uint64_t fileDone = 0, fileSize = 0;
    uint64_t totalDone = 0, totalBytes = 0;
    int filePercent() const { return fileSize ? int(fileDone * 100 / fileSize) : 0; }
    int totalPercent() const { return totalBytes ? int(totalDone * 100 / totalBytes) : 0; }
};

// Tests inject failures here: called before each read and write of a file
// (write = true for writes); a non-zero errno makes that call fail with it.
using CopyFaultHook = std::function<int(const std::string& fileName, bool write)>;

struct CopyPlan {
    std::filesystem::path source;       // the image's game folder
    std::filesystem::path destination;  // the installation folder
    std::vector<std::vector<std::string>> lists;
    size_t chunkBytes = 1u << 20;
    CopyFaultHook fault;
};

// A destination that is the source, or lies inside it, is refused (real paths are compared).
bool destinationInsideSource(const std::filesystem::path& source, const std::filesystem::path& destination);

// The temporary name a file is written under before it is renamed into place.
std::filesystem::path partialName(const std::filesystem::path& finalPath);

class CopyJob {
public:
    explicit CopyJob(CopyPlan plan);
    ~CopyJob();  // aborts and waits
    CopyJob(const CopyJob&) = delete;
    CopyJob& operator=(const CopyJob&) = delete;

    // Measures the files (64-bit sizes of the real files) and starts the
    // worker. False when the destination is refused or the thread cannot start.
    bool start();

    // Main thread side.
    CopyProgress progress() const;
    std::optional<CopyQuestion> question() const;
    // Answers the open question: true for OK / Yes, false for Cancel / No.
    void answer(bool proceed);
    // The Cancel button: the worker holds before its next chunk until resume() or abort().
    void pause();
    void resume();
    // Stops the worker within one buffer; its partial file is deleted.
    void abort();
    // Waits for the worker to end. The worker ends within one buffer of an
    // abort, so this never waits for ever after abort().
    void wait();
    CopyOutcome outcome() const { return outcome_.load(); }

    // Scripted runs: once the total reaches percent, the worker holds as if
    // Cancel had been pressed there, and takeCancelPoint() is true once.
    void setCancelPoint(int percent) { cancelPoint_ = percent; }
    bool takeCancelPoint() { return cancelPointHit_.exchange(false); }

private:
    void run();
    CopyResult copyList(size_t list, size_t first, size_t& failing);
    CopyResult copyOneFile(const std::string& name);
    CopyResult copyInKernel(int in, int out, uint64_t offset, size_t want, size_t& got);
    CopyResult copyThroughBuffer(int in, int out, uint64_t offset, size_t want, size_t& got);
    // Blocks while paused; false when an abort ends the wait.
    bool holdWhilePaused();
    // Posts a question and waits for its answer; false for Cancel / No or an abort.
    bool ask(CopyQuestion q);
    void report(uint64_t fileDone, uint64_t fileSize);
    // Deletes the installed file of a list name that was skipped.
    void removeDestination(const std::string& name);
    void finishFile(uint64_t measuredSize);

    CopyPlan plan_;
    std::vector<uint8_t> buffer_;
    std::vector<std::vector<uint64_t>> sizes_;  // measured size of each file of each list
    std::thread worker_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool paused_ = false;
    bool aborted_ = false;
    std::optional<CopyQuestion> question_;
    std::optional<bool> answer_;
    CopyProgress progress_;
    uint64_t completedBytes_ = 0;  // measured sizes of files finished or skipped
    std::atomic<CopyOutcome> outcome_{CopyOutcome::Running};

    int cancelPoint_ = -1;
    bool cancelPointPassed_ = false;
    std::atomic<bool> cancelPointHit_{false};
};

}  // namespace ks::welcome
