#pragma once
// The characters of every account, kept in a small text file so that they
// survive a restart. Account passwords are not kept: an account is created
// again (with the password then given) at its first login after a restart.
// Character passwords are kept because the character list sends them back to
// the client; the file is therefore written with mode 0600.

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace ks::server {

// What a create request chose beyond the name, password and sex, kept as
// sent (hues are the chosen hue + 1, as on the wire).
struct CharacterChoices {
    std::array<uint8_t, 3> stats{};
    std::array<uint8_t, 3> skills{};
    std::array<uint8_t, 3> skillValues{};
    uint16_t skinHue = 0x03EA;
    uint8_t hairStyle = 0;  // 0 short, 1 long, 2 pony tail, 3 none
    uint16_t hairHue = 0x044E;
    uint8_t beardStyle = 0;  // 0 none, 1 to 4 a beard
    uint16_t beardHue = 0x044E;
    uint8_t town = 0, location = 0;
};

struct StoredCharacter {
    std::string name;  // empty: a free slot
    std::string password;
    uint8_t sex = 0;
    CharacterChoices choices;
};

using AccountCharacters = std::array<StoredCharacter, 5>;

class CharacterStore {
public:
    // An empty path keeps everything in memory.
    explicit CharacterStore(std::string path = {});

    // Loads the file; a missing file is an empty store. Lines that do not
    // parse are skipped.
    bool load();
    // Writes the file atomically (temporary file, then rename).
    bool save() const;

    AccountCharacters& account(const std::string& name) { return accounts_[name]; }
    const std::map<std::string, AccountCharacters>& accounts() const { return accounts_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::map<std::string, AccountCharacters> accounts_;
};

// Percent-encoding for one field of a line (bytes outside 0x21..0x7E and '%').
std::string encodeField(const std::string& s);
bool decodeField(const std::string& s, std::string& out);

}  // namespace ks::server
