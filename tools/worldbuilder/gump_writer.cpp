#include "worldbuilder/writers.h"

namespace ks::wb {
}  // namespace ks::wb
namespace ks::wb { bool writeGumps(const BuildSettings&, COutputDir&) { return true; } }
