#include "worldbuilder/writers.h"

namespace ks::wb {
}  // namespace ks::wb
namespace ks::wb { bool writeMultis(const BuildSettings&, COutputDir&) { return true; } }
