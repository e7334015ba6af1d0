#include "core/file_lists.h"

namespace ks::welcome {

const char* sizeName(InstallSize size) {
    switch (size) {
    case InstallSize::Typical: return "typical";
    case InstallSize::Minimum: return "minimum";
    case InstallSize::Maximum: return "maximum";
    }
    return "typical";
}

const std::vector<std::string>& musicFiles() {
    static const std::vector<std::string> names = {
        "music/town1.mid", "music/town2.mid", "music/town3.mid", "music/market.mid", "music/harbour.mid",
        "music/tavern1.mid", "music/tavern2.mid", "music/tavern3.mid", "music/forest1.mid", "music/forest2.mid",
        "music/plains1.mid", "music/plains2.mid", "music/mountain1.mid", "music/mountain2.mid", "music/swamp1.mid",
        "music/desert1.mid", "music/snow1.mid", "music/cave1.mid", "music/cave2.mid", "music/dungeon1.mid",
        "music/dungeon2.mid", "music/castle1.mid", "music/temple1.mid", "music/night1.mid", "music/night2.mid",
        "music/rain1.mid", "music/wind1.mid", "music/mystery1.mid", "music/peace1.mid", "music/peace2.mid",
        "music/journey1.mid", "music/journey2.mid", "music/festival1.mid", "music/lament1.mid", "music/ruins1.mid",
        "music/shrine1.mid", "music/dawn1.mid", "music/combat1.mid", "music/combat2.mid", "music/combat3.mid",
        "music/create1.mid", "music/death.mid", "music/victory.mid", "music/sailing.mid",
    };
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
