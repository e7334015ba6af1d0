#pragma once
// The world builder's entry points: parse a command line and write a complete
// installation into a directory.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ks::wb {

struct BuildOptions {
    std::string installDir;
    std::string imageDir;   // instead of installDir: write the distribution image
    uint64_t seed = 1;
    std::string storePath;  // empty: no installation store is written
    bool small = false;
    bool intro = false;     // write the intro video and turn it on
    int port = 2593;
    bool verbose = false;
    std::string variantDir;  // with installDir: also write a variant of the data here
};

struct BuildReport {
    int files = 0;
    uint64_t bytes = 0;
    // Wall-clock milliseconds of each step, in order.
    std::vector<std::pair<std::string, double>> steps;
};

// Fills `options` from the arguments (and KS_INSTALL_STORE when --store is
// not given). Returns false with a message for a bad command line; `help` is
// set when the usage was asked for.
bool parseCommandLine(int argc, const char* const* argv, BuildOptions& options, bool& help,
                      std::string& error);
std::string usageText();

// Writes every file of the installation. Returns false with a message.
bool buildInstallation(const BuildOptions& options, BuildReport& report, std::string& error);

}  // namespace ks::wb
