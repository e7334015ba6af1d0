/*
 * Describes the seventeen data files in one constant table and builds a file's path from a
 * directory and a name.
 */
#include "data/data_files.h"

namespace ks {

namespace {
// Rows follow the DataFileId order, so kTable[id] is the row whose id field equals id; the store
// and the disk cache read recordsPerUnit and recordSize from here.
constexpr DataFileInfo kTable[kDataFileCount] = {
    {Map0, "map0.kdt", 1, 196},
    {StaIdx0, "staidx0.kdt", 4096, 12},
    {Statics0, "statics0.kdt", 1, 0},
    {ArtIdx, "artidx.kdt", 4096, 12},
    {Art, "art.kdt", 1, 0},
    {AnimIdx, "anim.idx", 4096, 12},
    {Anim, "anim.kdt", 1, 0},
    {SoundIdx, "soundidx.kdt", 4096, 12},
    {Sound, "sound.kdt", 1, 0},
    {TexIdx, "texidx.kdt", 4096, 12},
    {TexMaps, "texmaps.kdt", 1, 0},
    {GumpIdx, "gumpidx.kdt", 4096, 12},
    {GumpArt, "gumpart.kdt", 1, 0},
    {MultiIdx, "multi.idx", 4096, 12},
    {Multi, "multi.kdt", 1, 0},
    {SkillsIdx, "skills.idx", 256, 12},
    {Skills, "skills.kdt", 1, 0},
};
}  // namespace

const DataFileInfo& dataFileInfo(DataFileId id) {
    // An out-of-range id yields the first row instead of reading past the table.
    return kTable[isValidDataFile(id) ? id : 0];
}

std::string joinDataPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // "data" with "art.kdt" gives "data/art.kdt"; an empty directory gives just "art.kdt".
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

}  // namespace ks
