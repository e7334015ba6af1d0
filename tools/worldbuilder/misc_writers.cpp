// The smaller files: skill names (skills.idx/skills.kdt) and the default
// skill groups (skillgrp.kdt), the region table (regions.kdt), the 8-bit
// desktop palette (palette.kdt), radar colours (radarcol.kdt) and the light
// images (lightidx.kdt/light.kdt), and the player's lists (key names,
// macros, word filter, ignore list).

#include <algorithm>
#include <cmath>
#include <string>

#include "worldbuilder/catalog.h"
#include "worldbuilder/indexed_file.h"
#include "worldbuilder/world_layout.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

namespace {

// The fifty skills of this world: {usable directly, name}.
const std::pair<bool, const char*> kSkills[50] = {
    {true, "Brewing"},        {true, "Bodylore"},         {true, "Beastlore"},      {true, "Appraisal"},
    {true, "Weaponlore"},     {false, "Guarding"},        {true, "Pleading"},       {false, "Smithing"},
    {false, "Fletching"},     {true, "Calming Song"},     {true, "Outdoorsmanship"}, {false, "Joinery"},
    {false, "Mapmaking"},     {false, "Cookery"},         {true, "Searching"},      {true, "Luring Song"},
    {true, "Mindreading"},    {false, "Field Medicine"},  {false, "Angling"},       {true, "Inquest"},
    {false, "Shepherding"},   {true, "Concealment"},      {true, "Rousing Song"},   {false, "Scribing"},
    {false, "Lockcraft"},     {false, "Sorcery"},         {false, "Warding"},       {false, "Battle Tactics"},
    {false, "Prying"},        {false, "Minstrelsy"},      {true, "Venomcraft"},     {false, "Marksmanship"},
    {true, "Spirit Talk"},    {true, "Pilfering"},        {false, "Weaving"},       {true, "Beast Taming"},
    {true, "Tasting"},        {false, "Tinkering"},       {true, "Tracking"},       {false, "Beast Mending"},
    {false, "Bladework"},     {false, "Bludgeoning"},     {false, "Thrusting"},     {false, "Brawling"},
    {false, "Woodcutting"},   {false, "Quarrying"},       {true, "Focus"},          {true, "Sneaking"},
    {true, "Trap Disarming"}, {true, "Herbalism"},
};

bool writeSkills(COutputDir& out) {
    CIndexedFile skills(50, 256);
    for (int i = 0; i < 50; ++i) {
        Bytes rec;
        // A record is one flag byte, 1 when the skill is marked usable directly and 0 otherwise,
        // then the name's characters with no terminating zero, so Brewing gives 8 bytes.
        put8(rec, kSkills[i].first ? 1 : 0);
        for (const char* p = kSkills[i].second; *p; ++p) put8(rec, uint8_t(*p));
        skills.add(i, rec, 0);
    }
    // If skills.idx or skills.kdt fails, this returns before skillgrp.kdt is written.
    if (!skills.writeTo(out, "skills.idx", "skills.kdt")) return false;

    // Three groups: "Miscellaneous" (implicit), "Combat" and "Crafts".
    Bytes grp;
    // The count 3 includes the implicit first group, yet only the two later names follow.
    put32(grp, 3);
    putName(grp, "Combat", 17);
    putName(grp, "Crafts", 17);
    // Then one uint32 per skill in kSkills order: 1 for combat, 2 for crafts and 0 otherwise, with
    // combat tested first. Field Medicine (17) gets 1 and Brewing (0) gets 2.
    for (int i = 0; i < 50; ++i) {
        bool combat = i == 5 || i == 17 || i == 27 || i == 31 || (i >= 40 && i <= 43);
        bool craft = i == 0 || i == 7 || i == 8 || i == 11 || i == 13 || i == 23 || i == 34 || i == 37;
        put32(grp, combat ? 1 : craft ? 2 : 0);
    }
    return out.write("skillgrp.kdt", grp);
}

// Appends one region in this order: the name (putName, width 40), the slot, the rectangle as x, y,
// width and height, the height range, a zero stamp, a second name of width 40, then zeroed fields.
void regionRecord(Bytes& b, const std::string& name, int slot, int x, int y, int w, int h, int zlo,
                  int zhi, const std::string& second) {
    putName(b, name, 40);
    put16(b, uint16_t(slot));
    put16(b, uint16_t(x));
    put16(b, uint16_t(y));
    put16(b, uint16_t(w));
    put16(b, uint16_t(h));
    // Going through int16_t keeps negative heights as two's complement, so -128 is stored as
    // 0xFF80.
    put16(b, uint16_t(int16_t(zlo)));
    put16(b, uint16_t(int16_t(zhi)));
    put32(b, 0);  // stamp
    putName(b, second, 40);
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    put8(b, 0);
    put16(b, 0);
}

bool writeRegions(COutputDir& out) {
    using namespace layout;
    Bytes b;
    // The file opens with the 16-bit value 64207, and no record count is written.
    put16(b, 64207);
    regionRecord(b, "Brightwater", 0, kTownX0, kTownY0, kTownSize, kTownSize, -128, 127, "town");
    regionRecord(b, "Brightwater Square", 1, kSquareX0, kSquareY0, kSquareSize, kSquareSize, -128, 127, "square");
    // The wilderness spans the whole 5120 x 4096 map, so it overlaps the town and square records
    // written before it.
    regionRecord(b, "The Wilds", 2, 0, 0, 5120, 4096, -128, 127, "wilderness");
    return out.write("regions.kdt", b);
}

bool writePalette(COutputDir& out) {
    // A 6 x 7 x 6 colour cube followed by a grey ramp: 252 + 4 entries.
    Bytes b;
    // Each entry sits at index r * 42 + g * 6 + bl, so (1, 2, 3) is entry 57 with colour 51, 84,
    // 153. Red and blue end at 255 and green at 252.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int bl = 0; bl < 6; ++bl) {
                put8(b, uint8_t(r * 51));
                put8(b, uint8_t(g * 42));
                put8(b, uint8_t(bl * 51));
            }
    // Greys 64, 112, 160 and 208 fill entries 252 to 255, giving 256 entries and 768 bytes in all.
    for (int i = 0; i < 4; ++i) {
        put8(b, uint8_t(64 + i * 48));
        put8(b, uint8_t(64 + i * 48));
        put8(b, uint8_t(64 + i * 48));
    }
    return out.write("palette.kdt", b);
}

bool writeRadarColours(COutputDir& out) {
    // There are 65536 zeroed 16-bit entries: land goes at its id and statics at 0x4000 + id, with
    // colour 0 falling back to middle grey. Ids in neither catalogue stay 0, and statics, written
    // second, win where both reach one index.
    Bytes b(65536 * 2, 0);
    for (const LandDef& d : landCatalog()) poke16(b.data() + size_t(d.id) * 2, landColour(d.look, d.variant));
    for (const StaticDef& d : staticCatalog())
        poke16(b.data() + size_t(0x4000 + d.id) * 2, d.colour ? d.colour : rgb(128, 128, 128));
    return out.write("radarcol.kdt", b);
}

// Light images: round pools of light, brightest in the middle (signed
// amounts subtracted from the darkness).
bool writeLights(COutputDir& out) {
    const int radii[] = {12, 32, 56, 88};  // light indices 0..3
    Bytes idx, data;
    // All 100 index entries are 12 bytes each; entries past the four radii get offset 0xFFFFFFFF
    // and zero size and dimensions.
    for (int i = 0; i < 100; ++i) {
        if (i >= int(std::size(radii))) {
            put32(idx, 0xFFFFFFFFu);
            put32(idx, 0);
            put32(idx, 0);
            continue;
        }
        int r = radii[i], w = 2 * r, h = r + r / 2;  // flattened like the ground
        put32(idx, uint32_t(data.size()));
        put32(idx, uint32_t(w * h));
        put16(idx, uint16_t(w));
        put16(idx, uint16_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distances are scaled by half the width and half the height, so d reaches 1 on
                // the image's inscribed ellipse.
                double dx = (x - w / 2.0) / r, dy = (y - h / 2.0) / (h / 2.0);
                double d = std::sqrt(dx * dx + dy * dy);
                // At d = 0.5 this gives round(31 x 0.25 x 1.2) = 9. Near the centre the 1.2 factor
                // pushes the value past 31, so min caps it, and d >= 1 gives 0.
                int v = d >= 1 ? 0 : int(std::lround(31 * (1 - d) * (1 - d) * 1.2));
                put8(data, uint8_t(int8_t(std::min(v, 31))));
            }
    }
    // The data file is written first, and if it fails the && stops before lightidx.kdt.
    return out.write("light.kdt", data) && out.write("lightidx.kdt", idx);
}

// The player's lists as a fresh installation has them: key names by scan
// code (one word each, since a macro line names its key in one word), a few
// macros (also as the default set), a short word filter, an empty ignore list.
bool writeUserLists(COutputDir& out) {
    static const char* const kKeys[89] = {
        "None", "Esc", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace",
        "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "Enter", "Ctrl",
        "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "`", "Shift", "\\", "Z",
        "X", "C", "V", "B", "N", "M", ",", ".", "/", "RightShift", "Num*", "Alt", "Space",
        "CapsLock", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "NumLock",
        "ScrollLock", "Num7", "Num8", "Num9", "Num-", "Num4", "Num5", "Num6", "Num+", "Num1",
        "Num2", "Num3", "Num0", "NumDel", "SysReq", "Key85", "Key86", "F11", "F12"};
    std::string keys;
    // Names go one per line, so line n, counting from 0, names scan code n.
    for (const char* k : kKeys) keys += std::string(k) + "\n";
    // Each macro is a line with a key name and three numbers, then the action line, then a line of
    // eight # signs.
    const std::string macros =
        "F1 0 0 0\nOpen Paperdoll\n########\n"
        "F2 0 0 0\nOpen Backpack\n########\n"
        "F3 0 0 0\nOpen Status\n########\n"
        "F4 0 0 0\nOpen Backscroll\n########\n"
        "W 0 1 0\nWar/Peace\n########\n"
        "F5 0 0 0\nSay Well met, traveller!\n########\n";
    // default.mac gets the same text as macros.txt, and ignore.lst is written with zero bytes. The
    // chain stops at the first failed write.
    return out.writeText("keynames.txt", keys) && out.writeText("macros.txt", macros) &&
           out.writeText("default.mac", macros) &&
           out.writeText("obscene.lst", "blast\ndrat\nfiddlesticks\nbother\nconfound\n") &&
           out.write("ignore.lst", Bytes{});
}

}  // namespace

// The writers run in this order, and the && chain stops at the first one that fails, so the later
// files are not written.
bool writeMiscFiles(const BuildSettings& s, COutputDir& out) {
    return writeSkills(out) && writeRegions(out) && writePalette(out) && writeRadarColours(out) &&
           writeLights(out) && writeUserLists(out);
}

}  // namespace ks::wb
