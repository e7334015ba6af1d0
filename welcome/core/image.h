#pragma once
// Finding the distribution image from the command line: "EXTERNAL <folder>"
// names it, otherwise it is the folder of the program itself. The word
// "splash" (which the client passes) is accepted and changes nothing.

#include <filesystem>
#include <string>
#include <vector>

namespace ks::welcome {

struct ImageLocation {
    std::filesystem::path root;    // the image's root, where welcome lies
    std::filesystem::path source;  // its game folder, root/Client
    bool external = false;
};

enum class ImageProblem { None, ExternalWithoutFolder, DriveIncorrect, NotFound };

// args are the command-line words after the program name (options already removed).
ImageProblem findImage(const std::vector<std::string>& args, const std::filesystem::path& programFolder,
                       ImageLocation& out);

// The folder of the running program.
std::filesystem::path programFolder();

}  // namespace ks::welcome
