/*
 * Says which files each installation size copies and which settings template it starts from.
 * baseList holds the fixed game files plus every music file under "music/". typicalList and
 * maximumList add to it, and listsFor stacks them: Minimum copies base, Typical adds typical, and
 * Maximum adds both. Each list is built once into a function-local static, so the pointers that
 * listsFor returns stay valid until the program exits.
 */
#include "core/file_lists.h"

#include "common/music_files.h"

namespace ks::welcome {

const char* sizeName(InstallSize size) {
    switch (size) {
    case InstallSize::Typical: return "typical";
    case InstallSize::Minimum: return "minimum";
    case InstallSize::Maximum: return "maximum";
    }
    // Reached only for a value outside the three enumerators, such as InstallSize(3), which gets
    // the typical name. templateFor does the same, while listsFor falls back to the base list
    // alone.
    return "typical";
}

const std::vector<std::string>& musicFiles() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // Each name gets the "music/" prefix, so it lands in the music subfolder that
        // makeSubfolders creates before copying.
        for (const char* file : kMusicFiles) n.push_back(std::string("music/") + file);
        return n;
    }();
    return names;
}

const std::vector<std::string>& baseList() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {
            "animdata.kdt", kClientProgram, "credits.txt",  "default.mac",  "fonts.kdt",    "gumpart.kdt",
            "gumpidx.kdt",  "hairhue.txt",  "hues.kdt",     "ignore.lst",   "keynames.txt", "light.kdt",
            "lightidx.kdt", "login.cfg",    "macros.txt",   "worldmap.rle", "obscene.lst",  "palette.kdt",
            "radarcol.kdt", "readme.txt",   "regions.kdt",  "regions.txt",  "skillgrp.kdt", "skinhue.txt",
            "tiledata.kdt", kLauncherProgram, kPatchProgram, "version.dat", "versioninfo",
            "pinkpur.txt",  "blues.txt",    "greens.txt",   "oranges.txt",  "reds.txt",     "yellows.txt",
            "neutrals.txt", "snakes.txt",   "birds.txt",    "slimes.txt",   "animals.txt",  "metals.txt",
        };
        // The music files are appended after the fixed names, so within the base list they are
        // copied last.
        n.insert(n.end(), musicFiles().begin(), musicFiles().end());
        return n;
    }();
    return names;
}

const std::vector<std::string>& typicalList() {
    static const std::vector<std::string> names = {"anim.kdt", "anim.idx", "animinfo.kdt", "art.kdt", "artidx.kdt"};
    return names;
}

const std::vector<std::string>& maximumList() {
    static const std::vector<std::string> names = {
        "map0.kdt",   "multi.kdt",    "multi.idx",   "music/intro.avi", "skills.kdt",  "skills.idx",
        "sound.kdt",  "soundidx.kdt", "staidx0.kdt", "statics0.kdt",    "texidx.kdt", "texmaps.kdt",
    };
    return names;
}

std::vector<const std::vector<std::string>*> listsFor(InstallSize size) {
    switch (size) {
    // Pointers to the static lists are returned, not copies. The caller copies their contents
    // where it needs them, as copyFiles does.
    case InstallSize::Minimum: return {&baseList()};
    case InstallSize::Typical: return {&baseList(), &typicalList()};
    case InstallSize::Maximum: return {&baseList(), &typicalList(), &maximumList()};
    }
    return {&baseList()};
}

const char* templateFor(InstallSize size) {
    switch (size) {
    case InstallSize::Minimum: return "ksmin.cfg";
    case InstallSize::Typical: return "ksreg.cfg";
    case InstallSize::Maximum: return "ksmax.cfg";
    }
    return "ksreg.cfg";
}

}  // namespace ks::welcome
