// A small stand-alone fuzz driver for builds without libFuzzer.
// It runs every seed file as is, then mutated copies of the seeds and random
// inputs until the time or run limit is reached. Accepts the libFuzzer flags
// -max_total_time=N and -runs=N, and files or folders of seeds.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// The fuzz target linked in with this driver: it is called once per input, and its return value is
// ignored here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

// Reads the whole file as raw bytes into a new seed. A file that cannot be opened yields no bytes,
// so an empty seed is added and later run with size 0.
void addSeedFile(const std::filesystem::path& path, std::vector<Input>& seeds) {
    std::ifstream in(path, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Applies 1 to 8 random edits of six kinds. The two kinds that grow the input only act while it is
// under 1 MiB (1 << 20 bytes).
void mutate(Input& in, std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 5);
    int rounds = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < rounds; ++i) {
        switch (pick(rng)) {
        case 0:  // flip a bit
            if (!in.empty()) in[rng() % in.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:  // set a byte to an interesting value
            if (!in.empty()) {
                static const uint8_t values[] = {0, 1, 0x7f, 0x80, 0xfe, 0xff};
                in[rng() % in.size()] = values[rng() % sizeof values];
            }
            break;
        case 2:  // insert random bytes
            if (in.size() < 1 << 20) {
                // The position runs from 0 to size, so bytes can also be appended at the end.
                size_t at = in.empty() ? 0 : rng() % (in.size() + 1);
                size_t n = 1 + rng() % 16;
                for (size_t k = 0; k < n; ++k) in.insert(in.begin() + static_cast<long>(at), static_cast<uint8_t>(rng()));
            }
            break;
        case 3:  // erase a range
            if (!in.empty()) {
                size_t at = rng() % in.size();
                // n never exceeds the bytes after at, so the erase stays in range. For example,
                // with size 10 and at 7, n is 1 to 3.
                size_t n = 1 + rng() % std::min<size_t>(16, in.size() - at);
                in.erase(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + n));
            }
            break;
        case 4:  // truncate
            // Always shortens the input: a size of 10 becomes 0 to 9.
            if (!in.empty()) in.resize(rng() % in.size());
            break;
        case 5:  // duplicate a range
            if (!in.empty() && in.size() < 1 << 20) {
                size_t at = rng() % in.size();
                size_t n = 1 + rng() % std::min<size_t>(64, in.size() - at);
                Input part(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + n));
                // The range is copied into part first, because inserting a range that points into
                // the vector being grown is not allowed.
                in.insert(in.begin() + static_cast<long>(rng() % (in.size() + 1)), part.begin(), part.end());
            }
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    long runs = -1;
    std::vector<Input> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // rfind with position 0 is a prefix test, and the +16 skips the prefix. Text that does not
        // parse gives 0 seconds, so the deadline has already passed and only the seeds run.
        if (arg.rfind("-max_total_time=", 0) == 0) {
            seconds = std::atof(arg.c_str() + 16);
        } else if (arg.rfind("-runs=", 0) == 0) {
            // A runs value of -1 means no run limit; -runs=0 runs only the seeds.
            runs = std::atol(arg.c_str() + 6);
        } else if (arg[0] == '-') {
            // other libFuzzer flags are accepted and ignored
        } else if (std::filesystem::is_directory(arg)) {
            // Only regular files directly inside the folder are taken; subfolders are not
            // searched.
            for (auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) addSeedFile(entry.path(), seeds);
        } else if (std::filesystem::is_regular_file(arg)) {
            addSeedFile(arg, seeds);
        }
    }
    // Every seed is run once unchanged before any mutation.
    for (const Input& seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());

    const char* seedEnv = std::getenv("KS_FUZZ_SEED");
    // Without KS_FUZZ_SEED the generator starts from 12345, so a run with the same seeds and
    // limits repeats the same inputs.
    std::mt19937 rng(seedEnv ? static_cast<unsigned>(std::strtoul(seedEnv, nullptr, 10)) : 12345u);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long done = 0;
    Input input;
    // Stops at whichever limit comes first; with no flags that is 5 seconds.
    while ((runs < 0 || done < runs) && std::chrono::steady_clock::now() < deadline) {
        // When there are seeds, three rounds in four start from a random seed. Otherwise the input
        // is 0 to 511 random bytes.
        if (!seeds.empty() && rng() % 4 != 0) {
            input = seeds[rng() % seeds.size()];
        } else {
            input.resize(rng() % 512);
            for (auto& b : input) b = static_cast<uint8_t>(rng());
        }
        mutate(input, rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++done;
    }
    // The count includes the seed runs. A failing check in a target aborts the process, so
    // reaching this line means every input returned.
    std::printf("fuzz driver: %ld inputs, %zu seeds, no failure\n", done + static_cast<long>(seeds.size()), seeds.size());
    return 0;
}
