#pragma once
// Diagnostic texts for developers; written to standard error when KS_DEBUG is set.

#include <string>
#include <vector>

namespace plat {

void debugOutput(const char* text);

// While one exists, every diagnostic text is also kept in it (tests read
// them); the newest capture gets the texts.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    std::vector<std::string> texts() const;

private:
    friend void debugOutput(const char* text);
    std::vector<std::string> texts_;
    DebugCapture* previous_ = nullptr;
};

}  // namespace plat
