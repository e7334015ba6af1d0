#pragma once
// The installation store: an INI-style file that stands in for the registry.
// Sections are "[name]" lines, values "Name=Value" lines, LF line ends.

#include <string>

namespace ks::wb {

constexpr const char* kInstallKey = "SOFTWARE\\Corvane Worlds Online\\Elvara Online\\1.0";

// Returns `text` with `name`=`value` set in section `section`: an existing
// line of that name (compared without regard to case) is replaced, otherwise
// the line is added at the end of the section; a missing section is added at
// the end. Every other line is kept as it was.
std::string setStoreValue(const std::string& text, const std::string& section,
                          const std::string& name, const std::string& value);

// Records the installation in DIR: ExePath = DIR/client, InstCDPath = DIR/.
// The file is created when missing and always written atomically with mode 0600.
bool updateInstallStore(const std::string& storePath, const std::string& installDir,
                        std::string& error);

}  // namespace ks::wb
