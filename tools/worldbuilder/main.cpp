// worldbuilder: writes a complete installation of the game's data.

#include <cstdio>
#include <string>

#include "worldbuilder/builder.h"

// Exit status is 2 when the command line does not parse (the error and the usage text go to
// stderr), 0 after help or a successful build, and 1 when the build fails.
int main(int argc, char** argv) {
    ks::wb::BuildOptions options;
    bool help = false;
    std::string error;
    if (!ks::wb::parseCommandLine(argc, argv, options, help, error)) {
        std::fprintf(stderr, "worldbuilder: %s\n%s", error.c_str(), ks::wb::usageText().c_str());
        return 2;
    }
    if (help) {
        std::fputs(ks::wb::usageText().c_str(), stdout);
        return 0;
    }
    ks::wb::BuildReport report;
    if (!ks::wb::buildInstallation(options, report, error)) {
        std::fprintf(stderr, "worldbuilder: %s\n", error.c_str());
        return 1;
    }
    if (options.verbose)
        for (auto& [name, ms] : report.steps) std::printf("  %-16s %8.1f ms\n", name.c_str(), ms);
    // The size is shown in mebibytes, so 3,145,728 bytes prints as 3.0 MB.
    std::printf("worldbuilder: wrote %d files, %.1f MB\n", report.files,
                double(report.bytes) / (1024.0 * 1024.0));
    return 0;
}
