#pragma once
// The three installation sizes and the files each copies from the image.

#include <array>
#include <string>
#include <vector>

namespace ks::welcome {

enum class InstallSize { Typical = 0, Minimum = 1, Maximum = 2 };

const char* sizeName(InstallSize size);  // "typical", "minimum", "maximum"

// The file lists in copy order: base (every size), the typical addition, the
// maximum addition. Names are relative to the image's game folder and to the
// installation folder ("music/..." lies in a subfolder).
const std::vector<std::string>& baseList();
const std::vector<std::string>& typicalList();
const std::vector<std::string>& maximumList();

// The lists a size copies, in order.
std::vector<const std::vector<std::string>*> listsFor(InstallSize size);

// The 44 music files of the base list.
const std::vector<std::string>& musicFiles();

// The settings template of a size: "ksmin.cfg", "ksreg.cfg" or "ksmax.cfg".
const char* templateFor(InstallSize size);

// Programs of the installation (no ".exe" on this system).
inline constexpr const char* kClientProgram = "client";
inline constexpr const char* kLauncherProgram = "ks";
inline constexpr const char* kPatchProgram = "kspatch";
inline constexpr const char* kUninstallProgram = "KSUninstall";
// The file whose presence marks a folder as the game folder of an image.
inline constexpr const char* kImageMarkFile = "animdata.kdt";
inline constexpr const char* kImageGameFolder = "Client";
inline constexpr const char* kDocumentationPage = "readme.html";

}  // namespace ks::welcome
