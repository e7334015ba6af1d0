#pragma once
// Cursor art in a data folder of its own: hand-made records or the world
// builder's cursor shapes.

#include "data/art.h"
#include "data/data_store.h"
#include "fixture.h"
#include "worldbuilder/art_encode.h"
#include "worldbuilder/cursor_art.h"

namespace ks::test {

struct CursorArtFolder {
    TempDir dir;
    IndexedFiles art;
    DataStore store;

    void add(uint32_t record, const wb::Image& img) { art.add(record, wb::encodeStatic(img)); }
    void addWorldBuilderCursors() {
        for (int i = 0; i < 39; ++i) {
            wb::Image img(wb::kCursorSide, wb::kCursorSide);
            wb::drawCursor(img, i);
            add(0x6053 + i, img);
        }
    }
    bool open() {
        art.absent(0x7000);  // the index reaches past every cursor record
        art.write(dir.path(), ArtIdx);
        fillMissingDataFiles(dir.path());
        std::vector<DataMessage> m;
        return store.open({dir.path(), dir.path(), true, 0}, m);
    }
};

}  // namespace ks::test
