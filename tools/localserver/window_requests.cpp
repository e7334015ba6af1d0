// The windows the server opens on a client by trigger word (a sign, a text
// entry prompt, a hue picker, a question menu) and the answers it records.

#include <iterator>

#include "common/bytes.h"
#include "game_world.h"
#include "net/message_ids.h"
#include "net/message_writer.h"
#include "worldbuilder/gump_art.h"
#include "worldbuilder/tile_ids.h"

namespace ks::server {

namespace {

namespace T = wb::tiles;

// The sign message always carries this fixed serial, whichever player it is sent to.
constexpr Serial kSignSerial = 0x4000F001;
constexpr uint16_t kHueReturnValue = 0x0042;
constexpr uint16_t kMenuId = 7;

std::vector<uint8_t> bytesOf(const CMessage& m) { return {m.bytes().begin(), m.bytes().end()}; }

// A length-prefixed text holding its terminating zero.
void putCounted16(CMessage& m, std::string_view text) {
    // The count covers the zero that putTextZ appends, so the 18-character sign title goes out as
    // the word 19, then its 18 bytes and a zero.
    m.putWord(uint16_t(text.size() + 1));
    m.putTextZ(text);
}
void putCounted8(CMessage& m, std::string_view text) {
    // Here there is no terminating zero, and the count is cut to one byte, so a text must stay
    // under 256 bytes; the 28-character menu question goes out as 28 followed by its bytes.
    m.putByte(uint8_t(text.size()));
    m.putBytes(text.data(), text.size());
}

std::vector<uint8_t> signBytes() {
    CMessage m(msg::SignText);
    m.putLong(kSignSerial);
    m.putWord(uint16_t(wb::kSignBoardArt));
    putCounted16(m, "The Gilded Lantern");
    putCounted16(m, "The Gilded Lantern. Rooms, hot meals and a warm hearth. Travellers welcome.");
    return bytesOf(m);
}

std::vector<uint8_t> promptBytes(Serial player) {
    CMessage m(msg::TextEntryPrompt);
    m.putLong(player);
    m.putByte(0);
    m.putTextZ("Rex");
    return bytesOf(m);
}

std::vector<uint8_t> huePickerBytes(Serial player) {
    CMessage m(msg::HuePicker);
    m.putLong(player);
    m.putWord(kHueReturnValue);
    m.putWord(T::kBroadsword);
    return bytesOf(m);
}

std::vector<uint8_t> menuBytes(Serial player) {
    struct Entry {
        Graphic graphic;
        Hue hue;
        const char* text;
    };
    // The last entry has no text: the client names it from the tile data.
    const Entry entries[] = {{T::kBroadsword, 0, "a broadsword"}, {T::kHalberd, 0, "a halberd"},
                             {T::kLantern, 0, "a lantern"}, {T::kApple, 0x0021, "a red apple"}, {T::kBook, 0, ""}};
    CMessage m(msg::QuestionMenu);
    m.putLong(player);
    m.putWord(kMenuId);
    putCounted8(m, "What would you like to make?");
    // The entry count byte is 5 here; the empty last text goes out as a zero count with no bytes.
    m.putByte(uint8_t(std::size(entries)));
    for (const Entry& e : entries) {
        m.putWord(e.graphic);
        m.putWord(e.hue);
        putCounted8(m, e.text);
    }
    return bytesOf(m);
}

}  // namespace

bool GameWorld::sendWindow(Player& p, const std::string& word) {
    std::vector<uint8_t> bytes;
    // Each known word builds the whole message first; an unknown word returns false before
    // anything is sent.
    if (word == "sign") bytes = signBytes();
    else if (word == "prompt") bytes = promptBytes(p.serial);
    else if (word == "hue") bytes = huePickerBytes(p.serial);
    else if (word == "menu") bytes = menuBytes(p.serial);
    else return false;
    send_(p.session, bytes);
    return true;
}

void GameWorld::openWindow(const std::string& word) {
    // Every player in players_ gets the same window; sendWindow's result is dropped, so an unknown
    // word just sends nothing.
    for (auto& [s, p] : players_) sendWindow(p, word);
}

void GameWorld::handleWindowAnswer(Player& p, uint8_t id, ByteReader& r) {
    WindowAnswer a;
    a.session = p.session;
    a.id = id;
    // Every answer starts with a big-endian serial; what follows depends on the message id.
    a.serial = r.u32be();
    if (id == msg::RenameMobile) {
        a.text = r.fixedString(30);
    } else {
        // A hue picker answer carries two 16-bit values, and any other non-rename answer carries
        // four.
        int count = id == msg::HuePickerResponse ? 2 : 4;
        for (int i = 0; i < count; ++i) a.values[i] = r.u16be();
    }
    // An answer is kept only if the reader still reports ok after all reads, so a short message is
    // dropped rather than stored half filled.
    if (r.ok()) windowAnswers_.push_back(a);
}

}  // namespace ks::server
