/*
 * Builds outgoing client messages as byte vectors. Each message starts with a one-byte id followed
 * by big-endian fields. Fixed-size messages are written directly, while the text command carries
 * its own total length.
 */
#include "world/outgoing.h"

#include "common/bytes.h"

namespace ks::world {

namespace {
std::vector<uint8_t> serialMessage(uint8_t id, Serial serial) {
    ByteWriter w;
    w.u8(id);
    w.u32be(serial);
    return w.take();
}
}  // namespace

std::vector<uint8_t> buildUseObject(Serial serial) { return serialMessage(0x06, serial); }

std::vector<uint8_t> buildPickUpItem(Serial serial, uint16_t amount) {
    ByteWriter w;
    w.u8(0x07);
    w.u32be(serial);
    w.u16be(amount);
    return w.take();
}

std::vector<uint8_t> buildLookAtObject(Serial serial) { return serialMessage(0x09, serial); }

// The length is written as 0 and patched at offset 1 once the size is known: for text "hi" the
// message is 1 id + 2 length + 1 type + 2 text + 1 terminator = 7 bytes.
std::vector<uint8_t> buildTextCommand(uint8_t type, std::string_view text) {
    ByteWriter w;
    w.u8(0x12);
    w.u16be(0);
    w.u8(type);
    w.bytes(text.data(), text.size());
    w.u8(0);
    w.patchU16be(1, uint16_t(w.size()));
    return w.take();
}

std::vector<uint8_t> buildResyncRequest() { return {0x22, 0x00}; }

// style must point to at least three bytes.
std::vector<uint8_t> buildWarModeRequest(bool war, const uint8_t style[3]) {
    return {0x72, uint8_t(war ? 1 : 0), style[0], style[1], style[2]};
}

std::vector<uint8_t> buildNameRequest(Serial serial) {
    ByteWriter w;
    w.u8(0x98);
    // The fixed length 7 counts the id, this length field and the 4-byte serial.
    w.u16be(7);
    w.u32be(serial);
    return w.take();
}

}  // namespace ks::world
