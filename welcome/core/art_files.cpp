/*
 * Picks one of three backdrop pictures by desktop width, gives each picture's file name and 4:3
 * size, and names the plain and highlighted step icons.
 */
#include "core/art_files.h"

namespace ks::welcome {

BackdropSize backdropFor(int desktopWidth) {
    if (desktopWidth > 800) return BackdropSize::Large;
    // So 640 is Small, 641 to 800 Medium.
    if (desktopWidth < 641) return BackdropSize::Small;
    return BackdropSize::Medium;
}

const char* backdropFile(BackdropSize size) {
    switch (size) {
    case BackdropSize::Small: return "backdrop-small.png";
    case BackdropSize::Medium: return "backdrop-medium.png";
    case BackdropSize::Large: return "backdrop-large.png";
    }
    return "backdrop-medium.png";
}

int backdropWidth(BackdropSize size) {
    return size == BackdropSize::Small ? 640 : size == BackdropSize::Medium ? 800 : 1024;
}

// A 4:3 frame: 1024 gives 768.
int backdropHeight(BackdropSize size) { return backdropWidth(size) * 3 / 4; }

std::string stepIconFile(int step, bool current) {
    return "step" + std::to_string(step + 1) + (current ? "-current.png" : ".png");
}

}  // namespace ks::welcome
