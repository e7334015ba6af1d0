#pragma once
// A "variant" of an installation's data: the same files with a few records
// changed and their version stamps raised, for the local server to bring
// clients up to (the data version exchange).

#include <string>

namespace ks::wb {

// Copies every file of `installDir` (not its folders) into `variantDir` and
// changes there: a dirt patch with a bush and flowers by the square (map
// and statics blocks), warmer sand (land art), the apple's name, region 3, and
// the stamps of a hue block, an animation-data block, a multi and a skill.
bool writeVariant(const std::string& installDir, const std::string& variantDir, std::string& error);

// The map block of the variant's dirt patch (its statics block has the same number).
uint32_t variantMapBlock();

}  // namespace ks::wb
