#include "worldbuilder/writers.h"

namespace ks::wb {
}  // namespace ks::wb
namespace ks::wb { bool writeAnimations(const BuildSettings&, COutputDir&) { return true; } }
