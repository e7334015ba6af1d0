#pragma once
// Diagnostic texts for developers; written to standard error when KS_DEBUG is set.

namespace plat {

void debugOutput(const char* text);

}  // namespace plat
