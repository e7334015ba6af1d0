// Copying the maximum image with the installer's copy engine, beside `cp -r`
// of the same folder (the floor; the goal is at most 1.2 times its time).
// The image is made once by the world builder (full size, not --small); the
// page cache is warm for both.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/copy_job.h"
#include "core/file_lists.h"
#include "worldbuilder/builder.h"

// Passed to posix_spawnp so the cp child gets this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace ks::welcome;

// Built once and shared by both benchmarks. A non-empty error means the build failed; both
// benchmarks then skip.
struct Image {
    fs::path root;
    fs::path source;
    uint64_t bytes = 0;
    std::string error;

    Image() {
        // mkdtemp replaces the XXXXXX in the string's own buffer, so root gets the unique
        // directory name.
        std::string pattern = (fs::temp_directory_path() / "welcome-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        ks::wb::BuildOptions o;
        o.imageDir = (root / "image").string();
        ks::wb::BuildReport report;
        // On failure, the constructor returns with error set, source empty and bytes 0.
        if (!ks::wb::buildInstallation(o, report, error)) return;
        source = root / "image" / kImageGameFolder;
        // The programs come from the build; a few MB of stand-ins weigh the same.
        for (const char* program : {kClientProgram, kLauncherProgram, kPatchProgram})
            std::ofstream(source / program, std::ios::binary) << std::string(8u << 20, 'x');
        // Sums the size of every file in the Maximum lists after the programs are rewritten, so
        // each program counts at 8 MiB.
        for (const auto* list : listsFor(InstallSize::Maximum))
            for (const std::string& name : *list) bytes += fs::file_size(source / name);
    }
    ~Image() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Built on first call; at exit its destructor removes the whole temporary tree, including both
// copies.
Image& image() {
    static Image i;
    return i;
}

// Empties the destination; create_directories also creates d itself along with the music folder.
void freshDestination(const fs::path& d) {
    std::error_code ec;
    fs::remove_all(d, ec);
    fs::create_directories(d / "music");
}

void BM_CopyMaximumImage(benchmark::State& state) {
    Image& img = image();
    if (!img.error.empty()) return state.SkipWithError(img.error.c_str());
    fs::path dest = img.root / "copy";
    for (auto _ : state) {
        // Clearing the destination and building the plan are untimed; the timed part is only
        // constructing the job, starting it and waiting for it to end.
        state.PauseTiming();
        freshDestination(dest);
        CopyPlan plan;
        plan.source = img.source;
        plan.destination = dest;
        for (const auto* list : listsFor(InstallSize::Maximum)) plan.lists.push_back(*list);
        // The benchmark runs twice, with chunk sizes of 64 KiB and 1 MiB.
        plan.chunkBytes = size_t(state.range(0));
        state.ResumeTiming();
        CopyJob job(plan);
        job.start();
        job.wait();
        if (job.outcome() != CopyOutcome::Done) return state.SkipWithError("the copy did not finish");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * img.bytes));
}
BENCHMARK(BM_CopyMaximumImage)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpRecursiveFloor(benchmark::State& state) {
    Image& img = image();
    if (!img.error.empty()) return state.SkipWithError(img.error.c_str());
    fs::path dest = img.root / "cp";
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        // Removing the destination makes cp -r create it as a copy of the source each pass,
        // instead of copying into a folder left from the previous pass.
        fs::remove_all(dest, ec);
        std::string from = img.source.string(), to = dest.string();
        char* argv[] = {const_cast<char*>("cp"), const_cast<char*>("-r"), from.data(), to.data(), nullptr};
        state.ResumeTiming();
        pid_t pid = 0;
        int status = 0;
        // Fails if the spawn fails, if waitpid returns something other than the child, or if cp
        // exits with a non-zero status.
        if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
            status != 0)
            return state.SkipWithError("cp -r failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * img.bytes));
}
// Real time is used because the copy runs in a child process, whose CPU time this thread's CPU
// clock would not count.
BENCHMARK(BM_CpRecursiveFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
