/*
 * Works out where the distribution image lies from the command-line words, then checks it by the
 * mark file in its game folder. Without EXTERNAL, the root is the folder the caller passes in,
 * normally from programFolder.
 */
#include "core/image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "core/file_lists.h"
#include "core/paths.h"

namespace ks::welcome {
namespace {

bool equalsIgnoreCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    // Equal only when both strings end together: "external" matches "EXTERNAL", "EXTERNALS" does
    // not.
    return i == a.size() && !b[i];
}

}  // namespace

ImageProblem findImage(const std::vector<std::string>& args, const std::filesystem::path& folder, ImageLocation& out) {
    out = {};
    out.root = folder;
    if (!args.empty() && equalsIgnoreCase(args[0], "EXTERNAL")) {
        out.external = true;
        // "EXTERNAL" alone, "EXTERNAL" with an empty folder, or "EXTERNAL splash" all count as no
        // folder given.
        if (args.size() < 2 || args[1].empty() || equalsIgnoreCase(args[1], "splash"))
            return ImageProblem::ExternalWithoutFolder;
        out.root = normalFolder(args[1]);
    }
    out.root = realPath(out.root);
    out.source = out.root / kImageGameFolder;
    struct stat st {};
    // stat follows links, so a link to a regular mark file is accepted; a folder of that name is
    // not.
    if (::stat((out.source / kImageMarkFile).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return ImageProblem::None;
    // Which failure is reported depends only on whether EXTERNAL named the folder.
    return out.external ? ImageProblem::DriveIncorrect : ImageProblem::NotFound;
}

std::filesystem::path programFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Falls back to the current folder when /proc/self/exe cannot be read.
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

}  // namespace ks::welcome
