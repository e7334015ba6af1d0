#pragma once
// The values read from the settings files "ks.cfg" and "login.cfg".

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ks {

struct ServerAddress {
    uint32_t ip = 0;  // a.b.c.d as (a << 24) | (b << 16) | (c << 8) | d, host order
    uint16_t port = 0;
    bool set = false;
    bool operator==(const ServerAddress&) const = default;
};

// Field sizes of the text settings (characters, without the terminator).
constexpr size_t kNameFieldChars = 29;      // PlayerName, Password, FilterPassword, AcctID, AcctPassword
constexpr size_t kLastNameFieldChars = 59;  // AcctLastName
constexpr size_t kPathFieldChars = 260;     // CdRomDataPath
constexpr size_t kMaxLoginServers = 16;
constexpr size_t kCharacterSlots = 5;

// Masks and shifts of the 5-5-5 pixel format used by blending and hue routines.
// They stay 5-5-5 in both display modes; every use565 line restores them.
struct ColourConstants {
    int redShift = 10;
    int greenShift = 5;
    uint16_t halfMask = 0x7BDE;     // each channel's lowest bit cleared
    uint16_t quarterMask = 0x739C;  // each channel's two lowest bits cleared
    uint16_t halfMaskShifted = 0x3DEF;
    uint16_t redBlueMask = 0x781F;
    bool operator==(const ColourConstants&) const = default;
};

// Speech and emote hue per character slot, kept in "chardata.kdt".
struct ChatColours {
    static constexpr uint16_t kDefaultHue = 2;
    std::array<uint16_t, kCharacterSlots> speech{kDefaultHue, kDefaultHue, kDefaultHue, kDefaultHue, kDefaultHue};
    std::array<uint16_t, kCharacterSlots> emote{kDefaultHue, kDefaultHue, kDefaultHue, kDefaultHue, kDefaultHue};
    bool operator==(const ChatColours&) const = default;
};

struct Settings {
    bool downloadUpdates = false;
    std::string cdRomDataPath;
    int32_t cacheSize = 0;  // megabytes
    bool hdUsageMax = false;
    std::string playerName = "KS Player";
    std::string password;  // plain text (stored scrambled)
    bool sound = true;
    uint8_t soundVol = 255;
    bool music = true;
    uint8_t musicVol = 255;
    bool obscenityFilter = false;
    std::string filterPassword;  // plain text (stored scrambled)
    enum class PageFlip { On, Gdi, Lock } pageFlip = PageFlip::On;
    bool frameCounter = false;
    bool savePassword = false;
    bool fullScreen = false;
    ServerAddress editServer;
    ServerAddress userCentral;
    bool showIntroAnim = true;
    bool use565 = false;
    ColourConstants colourConstants;
    bool autoLogIn = false;
    bool orderCacheIdle = false;
    bool orderCacheStartup = false;
    bool orderCacheShutdown = false;
    bool rememberAcctPW = false;
    std::array<ServerAddress, kMaxLoginServers> loginServers{};
    size_t loginServerCount = 0;
    std::string acctID;
    std::string acctLastName;
    std::string acctPassword;  // plain text (stored scrambled)
    uint8_t nextLoginKey = 0;
    int defaultChar = 0;  // 0..4
    bool mouseSlow = false;
    ChatColours chatColours;
    bool operator==(const Settings&) const = default;
};

}  // namespace ks
