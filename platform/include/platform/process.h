#pragma once
// Starting other programs with an argument vector (never through a shell).

#include <string>
#include <vector>

namespace plat {

// Starts program with args (args[0] is the program name seen by it); does not wait.
bool startProcess(const std::string& program, const std::vector<std::string>& args);
// Opens a web address or document with the desktop's handler (xdg-open).
bool openWithDesktop(const std::string& target);

}  // namespace plat
