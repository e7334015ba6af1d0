#pragma once
// The installer's own pictures, kept on the image in a folder beside the
// program: the backdrop behind the dialogs in three sizes and the icons of
// the steps of the typical installation, each plain and highlighted. The
// world builder draws them; the desktop front end shows them.

#include <string>

namespace ks::welcome {

inline constexpr const char* kArtFolder = "setup";  // under the image's root

// The backdrop drawn for a desktop: small for at most 640 pixels across,
// large for more than 800, medium otherwise.
enum class BackdropSize { Small, Medium, Large };
BackdropSize backdropFor(int desktopWidth);
const char* backdropFile(BackdropSize size);  // "backdrop-small.png", ...
// The picture's own size; the front end scales it to cover the desktop.
int backdropWidth(BackdropSize size);   // 640, 800, 1024
int backdropHeight(BackdropSize size);  // 480, 600, 768

// The icons of the six steps (0..5): "step1.png", or "step1-current.png"
// for the step under way.
inline constexpr int kStepCount = 6;
inline constexpr int kStepIconPixels = 48;
std::string stepIconFile(int step, bool current);

}  // namespace ks::welcome
