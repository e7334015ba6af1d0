// texmaps.kdt and texidx.kdt: square land textures (extra 0: 64 x 64,
// extra 1: 128 x 128), 4096 index records.

#include "worldbuilder/art_pictures.h"
#include "worldbuilder/catalog.h"
#include "worldbuilder/indexed_file.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

bool writeTextures(const BuildSettings& s, COutputDir& out) {
    CIndexedFile tex(4096, 4096);
    for (const TextureDef& t : textureCatalog()) {
        Image img = drawTexture(t.look, t.size, t.id);
        Bytes b;
        b.reserve(img.px.size() * 2);
        for (uint16_t p : img.px) put16(b, solid(p));
        tex.add(t.id, b, t.size == 128 ? 1 : 0);
    }
    return tex.writeTo(out, "texidx.kdt", "texmaps.kdt");
}

}  // namespace ks::wb
