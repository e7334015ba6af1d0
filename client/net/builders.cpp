/*
 * Builds each message the client sends as a CMessage that starts with its id and gets its fields
 * appended in wire order. Two local helpers give the common openings: one for the id followed by a
 * 32-bit value, one for the id followed by a single zero byte. The builders share no state and
 * each returns a new message, so they can be called in any order. Fixed-width text goes through
 * putText with kTextField or kLongTextField, and variable text through putTextZ or putShortText.
 */
#include "net/builders.h"

namespace ks {

namespace {

// Many builders start here and then append their remaining fields to the returned message, so the
// 32-bit value always comes straight after the id.
CMessage withSerial(uint8_t id, Serial s) {
    CMessage m(id);
    m.putLong(s);
    return m;
}

// Used by the resync, keep-alive, game-server-login and help builders, whose whole body is this
// one byte.
CMessage withZeroByte(uint8_t id) {
    CMessage m(id);
    m.putByte(0);
    return m;
}

// A length byte (the text and its zero, at most 255) and the text with its zero.
void putShortText(CMessage& m, std::string_view text) {
    // The text is cut at its first embedded zero so the length byte matches what putTextZ writes.
    // For example, "ab\0cd" becomes "ab" and the length byte is 3.
    size_t end = text.find('\0');
    if (end != std::string_view::npos) text = text.substr(0, end);
    // The text is kept to 254 characters so that the text plus its zero fits in one byte. A
    // 300-character subject is cut to 254 and gets a length byte of 255.
    if (text.size() > 254) text = text.substr(0, 254);
    m.putByte(static_cast<uint8_t>(text.size() + 1));
    m.putTextZ(text);
}

}  // namespace

// The fields follow CreateCharacterChoices in order, with kLoginMarker and the fixed words and
// byte placed before the name.
CMessage buildCreateCharacter(const CreateCharacterChoices& c, uint32_t localAddress) {
    CMessage m(msg::CreateCharacter);
    m.putLong(kLoginMarker);
    m.putWord(0xFFFF);
    m.putWord(0xFFFF);
    m.putByte(0);
    m.putText(c.name, kTextField);
    m.putText(c.password, kTextField);
    m.putByte(c.sex);
    for (uint8_t s : c.stats) m.putByte(s);
    // Skills and their values are interleaved: skill 0, value 0, skill 1, value 1, skill 2, value
    // 2.
    for (int i = 0; i < 3; ++i) {
        m.putByte(c.skills[i]);
        m.putByte(c.skillValues[i]);
    }
    // Each hue goes out one above the chosen value, as the struct's comment says. A skinHue of
    // 0x03EA is sent as 0x03EB.
    m.putWord(static_cast<uint16_t>(c.skinHue + 1));
    m.putByte(c.hairStyle);
    m.putWord(static_cast<uint16_t>(c.hairHue + 1));
    m.putByte(c.beardStyle);
    m.putWord(static_cast<uint16_t>(c.beardHue + 1));
    m.putByte(c.townIndex);
    m.putByte(c.locationIndex);
    m.putLong(c.slot);
    m.putLong(localAddress);
    return m;
}

CMessage buildLeaveCharacterList() { return withSerial(msg::LeaveCharacterList, 0xFFFFFFFFu); }

CMessage buildWalkRequest(uint8_t direction, uint8_t sequence) {
    CMessage m(msg::WalkRequest);
    m.putByte(direction);
    m.putByte(sequence);
    return m;
}

// Because the text goes through putTextZ rather than a fixed field, the message length grows with
// the text.
CMessage buildSpeak(uint8_t mode, Hue hue, uint16_t font, std::string_view text) {
    CMessage m(msg::Speak);
    m.putByte(mode);
    m.putWord(hue);
    m.putWord(font);
    m.putTextZ(text);
    return m;
}

CMessage buildAttackRequest(Serial mobile) { return withSerial(msg::AttackRequest, mobile); }
CMessage buildUseObject(Serial object) { return withSerial(msg::UseObject, object); }

CMessage buildPickUpItem(Serial item, uint16_t amount) {
    CMessage m = withSerial(msg::PickUpItem, item);
    m.putWord(amount);
    return m;
}

CMessage buildDropItem(Serial item, uint16_t x, uint16_t y, uint8_t z, Serial target) {
    CMessage m = withSerial(msg::DropItem, item);
    m.putWord(x);
    m.putWord(y);
    m.putByte(z);
    m.putLong(target);
    return m;
}

CMessage buildLookAtObject(Serial object) { return withSerial(msg::LookAtObject, object); }

CMessage buildTextCommand(uint8_t type, std::string_view text) {
    CMessage m(msg::TextCommand);
    m.putByte(type);
    m.putTextZ(text);
    return m;
}

CMessage buildEquipRequest(Serial item, uint8_t layer, Serial mobile) {
    CMessage m = withSerial(msg::EquipRequest, item);
    m.putByte(layer);
    m.putLong(mobile);
    return m;
}

CMessage buildResyncRequest() { return withZeroByte(msg::ResyncRequest); }

CMessage buildDeathMenuChoice(uint8_t choice) {
    CMessage m(msg::DeathMenuChoice);
    m.putByte(choice);
    return m;
}

CMessage buildQueryRequest(uint8_t kind, Serial serial) {
    // The fixed kLoginMarker takes the place of a serial right after the id, and the queried
    // serial follows the kind byte.
    CMessage m = withSerial(msg::QueryRequest, kLoginMarker);
    m.putByte(kind);
    m.putLong(serial);
    return m;
}

CMessage buildFollowRequest(Serial player, Serial target) {
    CMessage m = withSerial(msg::FollowRequest, player);
    m.putLong(target);
    return m;
}

// No entry count is written. The entries follow the byte 2 until the message ends, and each takes
// 7 bytes (1 + 4 + 2), so three entries add 21 bytes.
CMessage buildBuyItems(Serial vendor, std::span<const BuyEntry> entries) {
    CMessage m(msg::BuyItems);
    m.putLong(vendor);
    m.putByte(2);
    for (const BuyEntry& e : entries) {
        m.putByte(e.layer);
        m.putLong(e.item);
        m.putWord(e.amount);
    }
    return m;
}

// Both buildVersionRequest overloads write the same bytes: the id and then two 32-bit values.
CMessage buildVersionRequest(uint32_t first, uint32_t second) {
    CMessage m = withSerial(msg::VersionRequest, first);
    m.putLong(second);
    return m;
}

CMessage buildMapPinEdit(Serial map, uint8_t command, uint8_t pin, uint16_t x, uint16_t y) {
    CMessage m = withSerial(msg::MapPinEdit, map);
    m.putByte(command);
    m.putByte(pin);
    m.putWord(x);
    m.putWord(y);
    return m;
}

// Like character creation, this starts with kLoginMarker and ends with the slot and the local
// address.
CMessage buildPlayCharacter(std::string_view name, std::string_view password, uint32_t slot, uint32_t localAddress) {
    CMessage m = withSerial(msg::PlayCharacter, kLoginMarker);
    m.putText(name, kTextField);
    m.putText(password, kTextField);
    m.putLong(slot);
    m.putLong(localAddress);
    return m;
}

// Both cases write the book, a word 1 and the page. Reading then adds only 0xFFFF and ignores
// lines.
CMessage buildBookPageRequest(Serial book, uint16_t page, bool writing, std::span<const std::string> lines) {
    CMessage m(msg::BookPageRequest);
    m.putLong(book);
    m.putWord(1);
    m.putWord(page);
    if (!writing) {
        m.putWord(0xFFFF);
        return m;
    }
    // The line count is clamped to 65,535, and the loop stops at the same limit so the count
    // always matches the lines written.
    m.putWord(static_cast<uint16_t>(lines.size() > 0xFFFF ? 0xFFFF : lines.size()));
    for (size_t i = 0; i < lines.size() && i < 0xFFFF; ++i) m.putTextZ(lines[i]);
    return m;
}

CMessage buildFriendListsUpdate(uint8_t kind, std::span<const FriendEntry> entries) {
    CMessage m(msg::FriendListsUpdate);
    m.putByte(kind);
    // Kind 0 sends only a zero count byte, and entries are ignored.
    if (kind == 0) {
        m.putByte(0);
        return m;
    }
    // Lists longer than 255 are cut to their first 255 entries, for example 300 entries are sent
    // as 255.
    size_t count = entries.size() > 255 ? 255 : entries.size();
    m.putByte(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i) {
        m.putTextZ(entries[i].name);
        m.putLong(entries[i].serial);
    }
    return m;
}

// The signed z keeps its two's-complement bits through the cast, so -5 goes out as 0xFFFB.
CMessage buildTargetResponse(uint8_t type, uint32_t cursorId, Serial target, uint16_t x, uint16_t y, int16_t z,
                             Graphic graphic) {
    CMessage m(msg::TargetResponse);
    m.putByte(type);
    m.putLong(cursorId);
    m.putLong(target);
    m.putWord(x);
    m.putWord(y);
    m.putWord(static_cast<uint16_t>(z));
    m.putWord(graphic);
    return m;
}

// Three 32-bit values follow the action, and a zero byte always ends the message.
CMessage buildTradeAction(uint8_t action, uint32_t a, uint32_t b, uint32_t c) {
    CMessage m(msg::TradeAction);
    m.putByte(action);
    m.putLong(a);
    m.putLong(b);
    m.putLong(c);
    m.putByte(0);
    return m;
}

CMessage buildBulletinBoardRequest(uint8_t kind, Serial board, Serial message) {
    CMessage m(msg::BulletinBoardRequest);
    m.putByte(kind);
    m.putLong(board);
    m.putLong(message);
    return m;
}

// The post shares the id of buildBulletinBoardRequest and is told apart by its kind byte 5.
CMessage buildBulletinBoardPost(Serial board, Serial replyTo, std::string_view subject,
                                std::span<const std::string> lines) {
    CMessage m(msg::BulletinBoardRequest);
    m.putByte(5);
    m.putLong(board);
    m.putLong(replyTo);
    putShortText(m, subject);
    // The lines are capped at 255 so the count fits in a byte. Each line goes through
    // putShortText, so any line over 254 characters is cut.
    size_t count = lines.size() > 255 ? 255 : lines.size();
    m.putByte(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i) putShortText(m, lines[i]);
    return m;
}

// style must point to at least three bytes, and all three are written after the war byte.
CMessage buildWarModeRequest(uint8_t war, const uint8_t style[3]) {
    CMessage m(msg::WarModeRequest);
    m.putByte(war);
    for (int i = 0; i < 3; ++i) m.putByte(style[i]);
    return m;
}

CMessage buildKeepAlive() { return withZeroByte(msg::KeepAlive); }

CMessage buildVersionRequest(uint32_t node, int32_t hash) {
    CMessage m(msg::VersionRequest);
    m.putLong(node);
    // The signed hash is reinterpreted as unsigned, so -1 goes out as 0xFFFFFFFF.
    m.putLong(static_cast<uint32_t>(hash));
    return m;
}

CMessage buildRenameMobile(Serial mobile, std::string_view name) {
    CMessage m = withSerial(msg::RenameMobile, mobile);
    m.putText(name, kTextField);
    return m;
}

// values must point to at least four words, and all four follow the menu serial.
CMessage buildQuestionMenuResponse(Serial menu, const uint16_t values[4]) {
    CMessage m = withSerial(msg::QuestionMenuResponse, menu);
    for (int i = 0; i < 4; ++i) m.putWord(values[i]);
    return m;
}

// The account and password use fixed kTextField widths, and the key byte comes last.
CMessage buildAccountLogin(std::string_view account, std::string_view password, uint8_t nextLoginKey) {
    CMessage m(msg::AccountLogin);
    m.putText(account, kTextField);
    m.putText(password, kTextField);
    m.putByte(nextLoginKey);
    return m;
}

CMessage buildDeleteCharacter(std::string_view password, uint32_t slot, uint32_t localAddress) {
    CMessage m(msg::DeleteCharacter);
    m.putText(password, kTextField);
    m.putLong(slot);
    m.putLong(localAddress);
    return m;
}

CMessage buildChangeCharacterPassword(std::string_view oldPassword, std::string_view newPassword, uint32_t slot,
                                      uint32_t localAddress) {
    CMessage m(msg::ChangeCharacterPassword);
    m.putText(oldPassword, kTextField);
    m.putText(newPassword, kTextField);
    m.putLong(slot);
    m.putLong(localAddress);
    return m;
}

CMessage buildGameServerLogin() { return withZeroByte(msg::GameServerLogin); }

// A zero byte and a zero word sit between the book serial and the title. The title uses the wider
// kLongTextField and the author uses kTextField.
CMessage buildBookHeaderUpdate(Serial book, std::string_view title, std::string_view author) {
    CMessage m = withSerial(msg::BookHeaderUpdate, book);
    m.putByte(0);
    m.putWord(0);
    m.putText(title, kLongTextField);
    m.putText(author, kTextField);
    return m;
}

CMessage buildHuePickerResponse(Serial serial, uint16_t a, uint16_t b) {
    CMessage m = withSerial(msg::HuePickerResponse, serial);
    m.putWord(a);
    m.putWord(b);
    return m;
}

CMessage buildNameRequest(Serial mobile) { return withSerial(msg::NameRequest, mobile); }
CMessage buildHelpRequest() { return withZeroByte(msg::HelpRequest); }

}  // namespace ks
