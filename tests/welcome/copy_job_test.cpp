// The copy engine on its own: complete copies, questions answered from the
// test's thread, cancellation and closing, refusals, and what is left on disk.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/copy_job.h"
#include "image_fixture.h"

namespace ks::welcome {
namespace {

namespace fs = std::filesystem;
using test::ImageFixture;
using test::readFile;

// Each call creates root/game on disk before returning and copies every list that listsFor(size)
// yields into the plan by value. chunkBytes is passed through as given, 1024 unless a test asks
// for another.
CopyPlan planFor(const ImageFixture& f, InstallSize size, size_t chunk = 1024) {
    CopyPlan plan;
    plan.source = f.source;
    plan.destination = f.root / "game";
    fs::create_directories(plan.destination);
    for (const auto* list : listsFor(size)) plan.lists.push_back(*list);
    plan.chunkBytes = chunk;
    return plan;
}

// Waits for the worker to end or ask, at most a few seconds.
void waitFor(CopyJob& job, bool question) {
    // 5000 rounds of at least 1 ms give a few seconds. On timeout it returns quietly, and the
    // caller's next assertion reports the failure.
    for (int i = 0; i < 5000; ++i) {
        // Leaving Running ends the wait in either mode. A pending question ends it only when the
        // caller asks for that, so a wait for completion is not cut short by one.
        if (job.outcome() != CopyOutcome::Running || (question && job.question())) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(CopyJob, CopiesEveryFileWithItsModeAndEndsAtTheWhole) {
    ImageFixture f(3000);
    CopyPlan plan = planFor(f, InstallSize::Maximum);
    fs::path dest = plan.destination;
    CopyJob job(plan);
    ASSERT_TRUE(job.start());
    job.wait();
    EXPECT_EQ(job.outcome(), CopyOutcome::Done);
    CopyProgress p = job.progress();
    // With 3000-byte files the expected total is 3000 times the sum of all three list sizes,
    // because Maximum takes the typical and maximum lists on top of the base one.
    EXPECT_EQ(p.totalBytes, uint64_t(3000) * (baseList().size() + typicalList().size() + maximumList().size()));
    EXPECT_EQ(p.totalDone, p.totalBytes);
    EXPECT_EQ(p.totalPercent(), 100);
    for (const auto* list : listsFor(InstallSize::Maximum))
        for (const std::string& name : *list) EXPECT_EQ(readFile(dest / name), readFile(f.source / name)) << name;
    struct stat st {};
    ASSERT_EQ(::stat((dest / kLauncherProgram).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);  // execute bits kept, writable by the owner
    ASSERT_EQ(::stat((dest / "map0.kdt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // A finished copy must leave no partial file in the destination.
    EXPECT_TRUE(ImageFixture::partialFiles(dest).empty());
}

TEST(CopyJob, CopiesBetweenFileSystemsThroughItsBuffer) {
    // Memory-backed /dev/shm and the temporary folder's disk: the kernel refuses to copy between them.
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    ImageFixture f(5000);
    // Files of 5000 bytes against a 4096-byte chunk mean that no file fits in one piece.
    CopyPlan plan = planFor(f, InstallSize::Minimum, 4096);
    // mkdtemp replaces the six X characters in place, inside the string's own buffer, so
    // afterwards pattern names the created folder.
    std::string pattern = "/dev/shm/ks-welcome-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    plan.destination = pattern;
    CopyJob job(plan);
    ASSERT_TRUE(job.start());
    job.wait();
    EXPECT_EQ(job.outcome(), CopyOutcome::Done);
    for (const std::string& name : baseList()) EXPECT_EQ(readFile(plan.destination / name), readFile(f.source / name)) << name;
    // The folder lies outside the fixture's root, so it is removed here.
    fs::remove_all(plan.destination);
}

TEST(CopyJob, ProgressIsMeasuredInSixtyFourBits) {
    CopyProgress p;
    // Each value is past 32 bits, and cut to 32 bits all four would be zero. Traced: 4<<32 over
    // 10<<32 gives 40, and 1<<32 over 5<<32 gives 20.
    p.totalBytes = uint64_t(10) << 32;
    p.totalDone = uint64_t(4) << 32;
    p.fileSize = uint64_t(5) << 32;
    p.fileDone = uint64_t(1) << 32;
    EXPECT_EQ(p.totalPercent(), 40);
    EXPECT_EQ(p.filePercent(), 20);
}

TEST(CopyJob, DiskFullIsRetriedFromTheFailingFileAndProgressNeverRunsBackwards) {
    ImageFixture f(4096);
    CopyPlan plan = planFor(f, InstallSize::Minimum);
    std::atomic<int> writes{0};
    // The hook runs on the worker thread, hence the atomic counter. Because && stops early, the
    // post-increment counts only writes to hues.kdt. It fails the third of them (0, 1, then 2)
    // just once, so the retry that follows is not failed again.
    plan.fault = [&](const std::string& name, bool write) {
        return name == "hues.kdt" && write && writes++ == 2 ? ENOSPC : 0;
    };
    fs::path dest = plan.destination;
    CopyJob job(plan);
    ASSERT_TRUE(job.start());
    waitFor(job, true);
    auto q = job.question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->kind, CopyQuestionKind::NotEnoughRoom);
    EXPECT_EQ(q->fileName, "hues.kdt");
    // This is taken while the worker is held at the question, so the later check shows that the
    // retry did not lower the total.
    uint64_t before = job.progress().totalDone;
    // While the question is open, the failing file has neither its final name nor a partial file.
    EXPECT_FALSE(fs::exists(dest / "hues.kdt"));
    EXPECT_TRUE(ImageFixture::partialFiles(dest).empty());
    job.answer(true);
    job.wait();
    EXPECT_EQ(job.outcome(), CopyOutcome::Done);
    EXPECT_GE(job.progress().totalDone, before);
    EXPECT_EQ(readFile(dest / "hues.kdt"), readFile(f.source / "hues.kdt"));
}

TEST(CopyJob, OtherErrorsAskWithTheSystemsError) {
    ImageFixture f;
    CopyPlan plan = planFor(f, InstallSize::Minimum);
    // Every read of fonts.kdt fails with EIO, so a retry would fail again; the test answers false
    // and expects Failed.
    plan.fault = [](const std::string& name, bool write) { return name == "fonts.kdt" && !write ? EIO : 0; };
    CopyJob job(plan);
    ASSERT_TRUE(job.start());
    waitFor(job, true);
    auto q = job.question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->kind, CopyQuestionKind::Error);
    EXPECT_EQ(q->error, EIO);
    job.answer(false);
    job.wait();
    EXPECT_EQ(job.outcome(), CopyOutcome::Failed);
}

TEST(CopyJob, ClosingWhilePausedStopsTheWorkerAndDeletesItsPartialFile) {
    ImageFixture f(64 * 1024);
    CopyPlan plan = planFor(f, InstallSize::Minimum, 1024);
    fs::path dest = plan.destination;
    CopyJob job(plan);
    job.setCancelPoint(10);  // holds in the middle of a file
    ASSERT_TRUE(job.start());
    // Polls until takeCancelPoint reports that the worker has reached the point, for at most about
    // five seconds, so the partial file is looked for while the worker is held there.
    for (int i = 0; i < 5000 && !job.takeCancelPoint(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(ImageFixture::partialFiles(dest).empty());
    job.abort();
    job.wait();
    EXPECT_EQ(job.outcome(), CopyOutcome::Cancelled);
    EXPECT_TRUE(ImageFixture::partialFiles(dest).empty());
}

TEST(CopyJob, AbortEndsAWaitForAnAnswer) {
    ImageFixture f;
    CopyPlan plan = planFor(f, InstallSize::Minimum);
    // Every write fails, so each retry would bring the question back; only abort can end this job.
    plan.fault = [](const std::string&, bool write) { return write ? ENOSPC : 0; };
    CopyJob job(plan);
    ASSERT_TRUE(job.start());
    waitFor(job, true);
    ASSERT_TRUE(job.question());
    job.abort();
    job.wait();
    EXPECT_EQ(job.outcome(), CopyOutcome::Cancelled);
}

TEST(CopyJob, DestinationInsideTheSourceIsRefused) {
    ImageFixture f;
    // The third path names the source itself through music/.., so the refusal must hold for paths
    // that differ only in spelling.
    for (fs::path dest : {f.source, f.source / "sub", f.source / "music/.."}) {
        CopyPlan plan = planFor(f, InstallSize::Minimum);
        plan.destination = dest;
        CopyJob job(plan);
        EXPECT_FALSE(job.start()) << dest;
    }
}

TEST(CopyJob, PlantedLinksAreReplacedNotFollowed) {
    ImageFixture f;
    CopyPlan plan = planFor(f, InstallSize::Minimum);
    fs::path dest = plan.destination;
    test::writeFile(f.root / "victim", "precious", fs::perms::owner_all);
    // Links are planted at the final name of hues.kdt and at the partial name of fonts.kdt, each
    // pointing at the victim. The victim's text must survive, and hues.kdt must end up as a
    // regular file.
    fs::create_symlink(f.root / "victim", dest / "hues.kdt");
    fs::create_symlink(f.root / "victim", ::ks::welcome::partialName(dest / "fonts.kdt"));
    CopyJob job(plan);
    ASSERT_TRUE(job.start());
    job.wait();
    EXPECT_EQ(job.outcome(), CopyOutcome::Done);
    EXPECT_EQ(readFile(f.root / "victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(dest / "hues.kdt"));
    EXPECT_EQ(readFile(dest / "hues.kdt"), readFile(f.source / "hues.kdt"));
}

TEST(CopyJob, AMappedOldFileKeepsItsBytesWhileTheNewOneTakesItsPlace) {
    ImageFixture f;
    CopyPlan plan = planFor(f, InstallSize::Minimum);
    fs::path dest = plan.destination;
    const std::string old(4096, 'o');
    test::writeFile(dest / "hues.kdt", old, fs::perms::owner_all);
    int fd = ::open((dest / "hues.kdt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The shared mapping keeps the old file's bytes reachable after its descriptor is closed. Had
    // the copy written into that same file, the view would show the new bytes and the check below
    // would fail.
    void* view = ::mmap(nullptr, old.size(), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(view, MAP_FAILED);
    CopyJob job(plan);
    ASSERT_TRUE(job.start());
    job.wait();
    EXPECT_EQ(job.outcome(), CopyOutcome::Done);
    EXPECT_EQ(std::string(static_cast<const char*>(view), old.size()), old);
    EXPECT_EQ(readFile(dest / "hues.kdt"), readFile(f.source / "hues.kdt"));
    ::munmap(view, old.size());
}

TEST(CopyJob, ALinkInPlaceOfTheMusicFolderIsNotFollowed) {
    ImageFixture f;
    CopyPlan plan = planFor(f, InstallSize::Minimum);
    fs::path dest = plan.destination;
    fs::create_directories(f.root / "elsewhere");
    // dest/music is a link to an empty folder elsewhere. The worker must ask with ENOTDIR rather
    // than copy through it, and after a refusal that folder stays empty.
    fs::create_directory_symlink(f.root / "elsewhere", dest / "music");
    CopyJob job(plan);
    ASSERT_TRUE(job.start());
    waitFor(job, true);
    auto q = job.question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->error, ENOTDIR);
    job.answer(false);
    job.wait();
    EXPECT_TRUE(fs::is_empty(f.root / "elsewhere"));
}

}  // namespace
}  // namespace ks::welcome
