#include "worldbuilder/writers.h"

namespace ks::wb {
}  // namespace ks::wb
namespace ks::wb { bool writeSounds(const BuildSettings&, COutputDir&) { return true; } }
