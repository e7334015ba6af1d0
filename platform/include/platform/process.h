#pragma once
// Starting other programs with an argument vector (never through a shell),
// and opening documents and web addresses with the desktop's handler.

#include <string>
#include <vector>

namespace plat {

// Starts program with args (args[0] is the program name seen by it); does not
// wait. False when it cannot be started. The child is reaped in the
// background once it ends.
bool startProcess(const std::string& program, const std::vector<std::string>& args);
// Opens a web address or document with the desktop's handler (xdg-open, looked
// up on the path, the target as its one argument); does not wait. False when
// the handler cannot be started.
bool openWithDesktop(const std::string& target);

// The backends' service for the same: the real one starts processes, the
// headless one records what it was asked.
class Programs {
public:
    virtual ~Programs() = default;
    virtual bool start(const std::string& program, const std::vector<std::string>& args) = 0;
    virtual bool openDocument(const std::string& target) = 0;
};

class RealPrograms final : public Programs {
public:
    bool start(const std::string& program, const std::vector<std::string>& args) override {
        return startProcess(program, args);
    }
    bool openDocument(const std::string& target) override { return openWithDesktop(target); }
};

}  // namespace plat
