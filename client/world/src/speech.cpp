// Speech received (0x1C): texts over their speaker, or lines at the bottom of
// the screen when the speaker is unknown or the server speaks.

#include <algorithm>

#include "world/handlers.h"

namespace ks::world {

namespace {

constexpr size_t kSpeechNameWidth = 30;

enum SpeechMode : uint8_t { Say = 0, System = 1, Emote = 2, Tell = 3, Talk = 4, Label = 6, Replace = 7 };
enum JournalKind : int { Plain = 1, Spoken = 2, Seen = 3 };

}  // namespace

void CWorldHandlers::speech(ByteReader& m) {
    m.seek(0);
    m.skip(3);
    Serial serial = m.u32be();
    m.u16be();  // the speaker's graphic
    uint8_t mode = m.u8();
    Hue hue = m.u16be();
    uint16_t font = m.u16be();
    std::string name = m.fixedString(kSpeechNameWidth);
    if (!m.ok()) return;
    // The text is the rest of the message, up to its zero if it has one.
    std::span<const uint8_t> rest = m.view(m.remaining());
    auto end = std::find(rest.begin(), rest.end(), uint8_t(0));
    std::string text(rest.begin(), end);

    if (state.dead) return;
    if (!host_.screenSpeech(serial, name, text)) return;
    bool spoken = mode == Say || mode == Emote || mode == Tell || mode == Talk || mode == Label || mode == Replace;
    if (spoken && serial != kNoSerial && host_.speakerIgnored(serial)) return;
    CItem* speaker = world_.isPlayerSerial(serial) ? &world_.player() : world_.find(serial);
    switch (mode) {
    case Say:
    case Emote:
    case Tell:
    case Talk:
    case Replace:
        if (!speaker) return host_.systemText(text, hue, font);
        return host_.speech(*speaker, text, hue, font, Spoken, name, mode == Replace);
    case System:
        return host_.systemText(serial == kNoSerial ? "[System]: " + text : name + ": " + text, hue, font);
    case Label:
        if (serial == kNoSerial || !speaker) return host_.systemText(text, hue, font);
        return host_.speech(*speaker, text, hue, font, Seen, name, false);
    default:
        return;
    }
}

}  // namespace ks::world
