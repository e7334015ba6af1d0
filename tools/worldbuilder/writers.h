#pragma once
// One writer per data format. Each builds its bytes in memory and hands them
// to the output directory, which writes them atomically.

#include <cstdint>
#include <string>

#include "worldbuilder/output.h"

namespace ks::wb {

struct BuildSettings {
    std::string installDir;  // absolute, no trailing slash
    uint64_t seed = 1;
    bool small = false;      // reduced test installation
    int loginPort = 2593;
    bool intro = false;      // the installation has the intro video and shows it
};

// tiledata.kdt (1,036,288 bytes).
Bytes buildTileData();
class CWorldMap;
// map0.kdt, staidx0.kdt, statics0.kdt.
bool writeMapAndStatics(const CWorldMap& world, COutputDir& out);
// worldmap.rle: the one-bit overview picture of the main world.
bool writeWorldOverview(const CWorldMap& world, COutputDir& out);
Bytes buildWorldOverview(const CWorldMap& world, int width, int height);
// artidx.kdt and art.kdt (land and static art).
bool writeArt(const BuildSettings& s, COutputDir& out);
// texidx.kdt and texmaps.kdt.
bool writeTextures(const BuildSettings& s, COutputDir& out);
// hues.kdt and the fourteen hue text files.
bool writeHues(const BuildSettings& s, COutputDir& out);
Bytes buildHues();
// gumpidx.kdt and gumpart.kdt.
bool writeGumps(const BuildSettings& s, COutputDir& out);
// anim.idx, anim.kdt, animdata.kdt, animinfo.kdt.
bool writeAnimations(const BuildSettings& s, COutputDir& out);
// fonts.kdt.
bool writeFonts(const BuildSettings& s, COutputDir& out);
// multi.idx and multi.kdt.
bool writeMultis(const BuildSettings& s, COutputDir& out);
// One piece of music (0 to 43) as a Standard MIDI File.
Bytes composeMusic(int piece);
// The 44 pieces in the "music" folder.
bool writeMusic(const BuildSettings& s, COutputDir& out);
// soundidx.kdt and sound.kdt.
bool writeSounds(const BuildSettings& s, COutputDir& out);
// skills.idx, skills.kdt, skillgrp.kdt, regions.kdt, worldmap.rle, palette.kdt,
// radarcol.kdt, lightidx.kdt, light.kdt and the small text files.
bool writeMiscFiles(const BuildSettings& s, COutputDir& out);
// ks.cfg, login.cfg, chardata.kdt.
bool writeSettingsFiles(const BuildSettings& s, COutputDir& out);
// music/intro.avi.
bool writeIntroVideo(COutputDir& out);
// The distribution image's own files: settings templates, login.cfg, text
// files, music and intro video in its game folder; the documentation page at its root.
bool writeImageFiles(const BuildSettings& s, COutputDir& game, COutputDir& root);
// The installer's pictures in the image's art folder (which must exist):
// the backdrop in three sizes and the step icons.
bool writeWelcomeArt(COutputDir& root);

}  // namespace ks::wb
