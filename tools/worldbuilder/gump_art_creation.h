#pragma once
// The character creation screens' gump art: the four screens, their buttons
// and thumbs, the plinths and side pictures, and the preview's hair, beard
// and clothing pictures.

#include "worldbuilder/gump_pictures.h"
#include "worldbuilder/indexed_file.h"

namespace ks::wb {

void addCreationArt(CIndexedFile& file, CGumpPainter& painter);

}  // namespace ks::wb
