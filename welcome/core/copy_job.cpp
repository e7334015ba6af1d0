#include "core/copy_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/paths.h"
#include "platform/unique_fd.h"
#include "platform/writable_mapped_file.h"

namespace ks::welcome {
namespace {

// A file-size limit (EFBIG) is met like a full disk: more room, or cancel.
bool isNoRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Makes the folder a list name lies in (only "music/..." has one); a link or a
// file in its place is refused rather than followed.
int prepareFolder(const std::filesystem::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST ? 0 : errno;
}

}  // namespace

bool destinationInsideSource(const std::filesystem::path& source, const std::filesystem::path& destination) {
    return isSameOrInside(destination, source);
}

std::filesystem::path partialName(const std::filesystem::path& finalPath) {
    std::string leaf = ".";
    leaf += finalPath.filename().string();
    leaf += ".partial";
    return finalPath.parent_path() / leaf;
}

CopyJob::CopyJob(CopyPlan plan) : plan_(std::move(plan)) {}

CopyJob::~CopyJob() {
    abort();
    wait();
}

bool CopyJob::start() {
    if (worker_.joinable() || destinationInsideSource(plan_.source, plan_.destination)) return false;
    uint64_t total = 0;
    sizes_.clear();
    for (const auto& list : plan_.lists) {
        std::vector<uint64_t>& sizes = sizes_.emplace_back();
        for (const std::string& name : list) {
            struct stat st {};
            uint64_t size = ::stat((plan_.source / name).c_str(), &st) == 0 && S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
            sizes.push_back(size);
            total += size;
        }
    }
    progress_.totalBytes = total;
    buffer_.resize(std::max<size_t>(plan_.chunkBytes, 1));
    try {
        worker_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        outcome_ = CopyOutcome::Failed;
        return false;
    }
    return true;
}

CopyProgress CopyJob::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

std::optional<CopyQuestion> CopyJob::question() const {
    std::lock_guard lock(mutex_);
    return answer_ ? std::nullopt : question_;
}

void CopyJob::answer(bool proceed) {
    std::lock_guard lock(mutex_);
    if (question_) answer_ = proceed;
    wake_.notify_all();
}

void CopyJob::pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void CopyJob::resume() {
    std::lock_guard lock(mutex_);
    paused_ = false;
    wake_.notify_all();
}

void CopyJob::abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    wake_.notify_all();
}

void CopyJob::wait() {
    if (worker_.joinable()) worker_.join();
}

bool CopyJob::holdWhilePaused() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !paused_ || aborted_; });
    return !aborted_;
}

bool CopyJob::ask(CopyQuestion q) {
    std::unique_lock lock(mutex_);
    question_ = std::move(q);
    answer_.reset();
    wake_.wait(lock, [this] { return answer_.has_value() || aborted_; });
    bool proceed = !aborted_ && answer_.value_or(false);
    question_.reset();
    answer_.reset();
    return proceed;
}

void CopyJob::report(uint64_t fileDone, uint64_t fileSize) {
    std::lock_guard lock(mutex_);
    progress_.fileDone = fileDone;
    progress_.fileSize = fileSize;
    // Never backwards (a file copied again after a full disk), never past the whole.
    uint64_t total = std::min(progress_.totalBytes, completedBytes_ + fileDone);
    progress_.totalDone = std::max(progress_.totalDone, total);
    if (cancelPoint_ >= 0 && !cancelPointPassed_ && progress_.totalPercent() >= cancelPoint_) {
        cancelPointPassed_ = true;
        paused_ = true;
        cancelPointHit_ = true;
    }
}

void CopyJob::finishFile(uint64_t measuredSize) {
    std::lock_guard lock(mutex_);
    completedBytes_ += measuredSize;
    progress_.totalDone = std::max(progress_.totalDone, std::min(progress_.totalBytes, completedBytes_));
}

void CopyJob::run() {
    CopyOutcome outcome = CopyOutcome::Done;
    try {
        for (size_t l = 0; l < plan_.lists.size() && outcome == CopyOutcome::Done; ++l) {
            size_t first = 0;
            for (;;) {
                size_t failing = 0;
                CopyResult r = copyList(l, first, failing);
                if (r.code == CopyCode::Done) break;
                if (r.code == CopyCode::Cancelled) {
                    outcome = CopyOutcome::Cancelled;
                    break;
                }
                const std::string& name = plan_.lists[l][failing];
                bool noRoom = isNoRoom(r.error);
                if (ask({noRoom ? CopyQuestionKind::NotEnoughRoom : CopyQuestionKind::Error, name, r.error})) {
                    // OK after a full disk copies the file again; Yes after an
                    // error skips it, and an older copy must not stay beside
                    // the new files.
                    first = noRoom ? failing : failing + 1;
                    if (!noRoom) {
                        removeDestination(name);
                        finishFile(sizes_[l][failing]);
                    }
                    continue;
                }
                std::lock_guard lock(mutex_);
                outcome = aborted_ ? CopyOutcome::Cancelled : CopyOutcome::Failed;
                break;
            }
        }
    } catch (...) {
        outcome = CopyOutcome::Failed;
    }
    std::lock_guard lock(mutex_);
    if (outcome == CopyOutcome::Done) progress_.totalDone = progress_.totalBytes;
    outcome_ = outcome;
    wake_.notify_all();
}

CopyResult CopyJob::copyList(size_t list, size_t first, size_t& failing) {
    const auto& names = plan_.lists[list];
    for (size_t i = first; i < names.size(); ++i) {
        CopyResult r = copyOneFile(names[i]);
        if (r.code != CopyCode::Done) {
            failing = i;
            return r;
        }
        finishFile(sizes_[list][i]);
    }
    return {};
}

// Copies up to want bytes at offset inside the kernel (no pass through our
// memory). got = 0 with Done means the kernel cannot copy between these files.
CopyResult CopyJob::copyInKernel(int in, int out, uint64_t offset, size_t want, size_t& got) {
    got = 0;
    while (got < want) {
        loff_t from = loff_t(offset + got);
        ssize_t n = ::copy_file_range(in, &from, out, nullptr, want - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && got == 0 && offset == 0 &&
            (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            return {};
        if (n < 0) return {isNoRoom(errno) ? CopyCode::WriteError : CopyCode::ReadError, errno};
        if (n == 0) return {CopyCode::ReadError, EIO};  // the file shrank under us
        got += size_t(n);
    }
    return {};
}

// Copies want bytes at offset through the job's buffer.
CopyResult CopyJob::copyThroughBuffer(int in, int out, uint64_t offset, size_t want, size_t& got) {
    got = 0;
    want = std::min(want, buffer_.size());
    while (got < want) {
        ssize_t n = ::pread(in, buffer_.data() + got, want - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {CopyCode::ReadError, errno};
        if (n == 0) return {CopyCode::ReadError, EIO};
        got += size_t(n);
    }
    size_t put = 0;
    while (put < got) {
        ssize_t n = ::write(out, buffer_.data() + put, got - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {CopyCode::WriteError, n < 0 ? errno : ENOSPC};
        put += size_t(n);
    }
    return {};
}

CopyResult CopyJob::copyOneFile(const std::string& name) {
    const std::filesystem::path from = plan_.source / name;
    const std::filesystem::path to = plan_.destination / name;
    const std::filesystem::path partial = partialName(to);
    {
        std::lock_guard lock(mutex_);
        progress_.from = from.string();
        progress_.to = to.string();
    }
    // Non-blocking open so that a pipe in place of a file cannot stall the worker.
    plat::UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in.valid()) return {CopyCode::SourceUnopenable, errno};
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return {CopyCode::SizeUnreadable, errno};
    if (!S_ISREG(st.st_mode)) return {CopyCode::SourceUnopenable, EINVAL};
    const uint64_t size = uint64_t(st.st_size);

    if (to.has_parent_path() && to.parent_path() != plan_.destination)
        if (int e = prepareFolder(to.parent_path())) return {CopyCode::DestinationUncreatable, e};
    // A partial file of an interrupted run is replaced; O_EXCL with O_NOFOLLOW never follows a link.
    ::unlink(partial.c_str());
    plat::UniqueFd out(::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.valid()) return {CopyCode::DestinationUncreatable, errno};

    auto fail = [&](CopyCode code, int error) {
        out.close();
        ::unlink(partial.c_str());
        return CopyResult{code, error};
    };
    report(0, size);
    uint64_t done = 0;
    bool kernelCopy = true;
    while (done < size) {
        if (!holdWhilePaused()) return fail(CopyCode::Cancelled, 0);
        size_t want = size_t(std::min<uint64_t>(buffer_.size(), size - done));
        if (int e = plan_.fault ? plan_.fault(name, false) : 0) return fail(CopyCode::ReadError, e);
        if (int e = plan_.fault ? plan_.fault(name, true) : 0) return fail(CopyCode::WriteError, e);
        size_t got = 0;
        CopyResult r = kernelCopy ? copyInKernel(in.get(), out.get(), done, want, got) : CopyResult{};
        if (r.code == CopyCode::Done && got == 0) {
            // No in-kernel copy between these files: through the buffer from here on.
            kernelCopy = false;
            r = copyThroughBuffer(in.get(), out.get(), done, want, got);
        }
        if (r.code != CopyCode::Done) return fail(r.code, r.error);
        done += got;
        report(done, size);
    }
    // The execute bits of programs are kept; the owner can always replace the file.
    if (::fchmod(out.get(), (st.st_mode & 0777) | S_IWUSR) != 0) return fail(CopyCode::WriteError, errno);
    // On disk before it takes the final name, so a crash never leaves a short file there.
    if (::fsync(out.get()) != 0) return fail(CopyCode::WriteError, errno);
    if (int e = out.close()) return fail(CopyCode::WriteError, e);
    if (!plat::replaceFile(partial, to)) return fail(CopyCode::WriteError, errno);
    return {};
}

void CopyJob::removeDestination(const std::string& name) {
    const std::filesystem::path to = plan_.destination / name;
    struct stat st {};
    // Never through a link in place of its folder; a link in place of the
    // file is removed itself.
    if (to.parent_path() != plan_.destination && (::lstat(to.parent_path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        return;
    if (::lstat(to.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(to.c_str());
}

}  // namespace ks::welcome
