// Settings files from anyone: parsing must never crash or read out of bounds,
// and rewriting a key must keep every other byte and stay parseable.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "config/chardata.h"
#include "config/settings_file.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    ks::Settings user;
    ks::parseSettings(bytes, ks::SettingsSource::UserFile, user);
    ks::Settings login;
    ks::parseSettings(bytes, ks::SettingsSource::LoginFile, login);
    check(user.loginServerCount == 0 && login.loginServerCount <= ks::kMaxLoginServers);
    check(user.playerName.size() <= ks::kNameFieldChars && user.acctLastName.size() <= ks::kLastNameFieldChars);
    check(user.defaultChar >= 0 && user.defaultChar < static_cast<int>(ks::kCharacterSlots));

    // The first bytes also serve as a value to write.
    std::string value(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
    std::vector<uint8_t> edited;
    ks::WriteSettingResult r = ks::editSettingBytes(bytes, "AcctID", value, edited);
    check(r == ks::WriteSettingResult::Replaced || r == ks::WriteSettingResult::Appended);
    check(edited.size() <= size + 2 + 7 + ks::kNameFieldChars + 2);
    ks::Settings after;
    ks::parseSettings(edited, ks::SettingsSource::UserFile, after);
    check(after.acctID.size() <= ks::kNameFieldChars);

    ks::ChatColours colours;
    ks::parseChatColours(bytes, colours);
    return 0;
}
