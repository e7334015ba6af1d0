#include "worldbuilder/writers.h"

namespace ks::wb {
}  // namespace ks::wb
namespace ks::wb { bool writeFonts(const BuildSettings&, COutputDir&) { return true; } }
