// art.kdt and artidx.kdt: land tiles (records 0..0x3FFF) and statics and
// items (0x4000 + graphic), 65,536 index records.

#include <cmath>
#include <string>

#include "worldbuilder/art_encode.h"
#include "worldbuilder/art_pictures.h"
#include "worldbuilder/catalog.h"
#include "worldbuilder/indexed_file.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

bool writeArt(const BuildSettings& s, COutputDir& out) {
    CIndexedFile art(65536, 4096);
    for (const LandDef& d : landCatalog()) art.add(d.id, encodeLand(drawLandTile(d)), 0);
    for (const StaticDef& d : staticCatalog())
        art.add(0x4000 + d.id, encodeStatic(drawStaticArt(d)), 0);
    return art.writeTo(out, "artidx.kdt", "art.kdt");
}

}  // namespace ks::wb
