#include "worldbuilder/writers.h"

namespace ks::wb {
}  // namespace ks::wb
namespace ks::wb { bool writeMiscFiles(const BuildSettings&, COutputDir&) { return true; } }
