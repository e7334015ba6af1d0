#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace plat {

namespace {

// The caller never waits for what it starts (a browser may run for hours), so
// a detached thread collects the child's exit and no zombie is left behind.
void reapInBackground(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the ended child stays a zombie until we exit.
    }
}

bool spawn(const char* program, bool searchPath, const std::vector<std::string>& args) {
    std::vector<std::string> copy = args.empty() ? std::vector<std::string>{program} : args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int error = searchPath ? posix_spawnp(&pid, program, nullptr, nullptr, argv.data(), environ)
                           : posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ);
    if (error != 0) return false;
    reapInBackground(pid);
    return true;
}

}  // namespace

bool startProcess(const std::string& program, const std::vector<std::string>& args) {
    return spawn(program.c_str(), false, args);
}

bool openWithDesktop(const std::string& target) { return spawn("xdg-open", true, {"xdg-open", target}); }

}  // namespace plat
