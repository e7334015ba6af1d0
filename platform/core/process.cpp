#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace plat {

bool startProcess(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> copy = args.empty() ? std::vector<std::string>{program} : args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

bool openWithDesktop(const std::string& target) {
    // xdg-open is looked up on the path; the target travels as one argument.
    std::vector<std::string> args{"xdg-open", target};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) == 0;
}

}  // namespace plat
