#pragma once
// One builder per message the client sends. Each returns the finished message;
// hand it to CConnection::sendMessage. A builder whose variable-length result
// would pass 65,535 bytes returns a message whose ok() is false.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/types.h"
#include "net/message_ids.h"
#include "net/message_writer.h"

namespace ks {

constexpr size_t kTextField = 30;       // names and passwords on the wire
constexpr size_t kLongTextField = 60;   // book titles
constexpr uint32_t kLoginMarker = 0xEDEDEDEDu;

// The choices of character creation, in wire order.
struct CreateCharacterChoices {
    std::string name;
    std::string password;
    uint8_t sex = 0;
    uint8_t stats[3] = {};
    uint8_t skills[3] = {};
    uint8_t skillValues[3] = {};
    Hue skinHue = 0;   // the chosen hues; the builder adds 1 to each
    uint8_t hairStyle = 0;
    Hue hairHue = 0;
    uint8_t beardStyle = 0;
    Hue beardHue = 0;
    uint8_t townIndex = 0;
    uint8_t locationIndex = 0;
    uint32_t slot = 0;
};

struct BuyEntry {
    uint8_t layer = 0;
    Serial item = 0;
    uint16_t amount = 0;
};

struct FriendEntry {
    std::string name;
    Serial serial = 0;
};

CMessage buildCreateCharacter(const CreateCharacterChoices& c, uint32_t localAddress);       // 0x00
CMessage buildLeaveCharacterList();                                                          // 0x01
CMessage buildWalkRequest(uint8_t direction, uint8_t sequence);                              // 0x02
CMessage buildSpeak(uint8_t mode, Hue hue, uint16_t font, std::string_view text);            // 0x03
CMessage buildAttackRequest(Serial mobile);                                                  // 0x05
CMessage buildUseObject(Serial object);                                                      // 0x06
CMessage buildPickUpItem(Serial item, uint16_t amount);                                      // 0x07
CMessage buildDropItem(Serial item, uint16_t x, uint16_t y, uint8_t z, Serial target);       // 0x08
CMessage buildLookAtObject(Serial object);                                                   // 0x09
CMessage buildTextCommand(uint8_t type, std::string_view text);                              // 0x12
CMessage buildEquipRequest(Serial item, uint8_t layer, Serial mobile);                       // 0x13
CMessage buildResyncRequest();                                                               // 0x22
CMessage buildDeathMenuChoice(uint8_t choice);                                               // 0x2C
CMessage buildQueryRequest(uint8_t kind, Serial serial);                                     // 0x34
CMessage buildFollowRequest(Serial player, Serial target);                                   // 0x39
CMessage buildBuyItems(Serial vendor, std::span<const BuyEntry> entries);                    // 0x3B
CMessage buildVersionRequest(uint32_t first, uint32_t second);                               // 0x4B
CMessage buildMapPinEdit(Serial map, uint8_t command, uint8_t pin, uint16_t x, uint16_t y);  // 0x56
CMessage buildPlayCharacter(std::string_view name, std::string_view password, uint32_t slot,
                            uint32_t localAddress);                                          // 0x5D
// Asking for a page when `writing` is false (lines unused); else writing its lines.
CMessage buildBookPageRequest(Serial book, uint16_t page, bool writing,
                              std::span<const std::string> lines);                           // 0x66
// Kind 0 asks for the lists; kinds 1 (permit) and 2 (friends) send one.
CMessage buildFriendListsUpdate(uint8_t kind, std::span<const FriendEntry> entries);         // 0x69
CMessage buildTargetResponse(uint8_t type, uint32_t cursorId, Serial target, uint16_t x, uint16_t y,
                             int16_t z, Graphic graphic);                                    // 0x6C
CMessage buildTradeAction(uint8_t action, uint32_t a, uint32_t b, uint32_t c);               // 0x6F
// Kinds 3, 4 and 6: one message serial.
CMessage buildBulletinBoardRequest(uint8_t kind, Serial board, Serial message);              // 0x71
// Kind 5: a post; each text goes with a length byte counting the text and its zero.
CMessage buildBulletinBoardPost(Serial board, Serial replyTo, std::string_view subject,
                                std::span<const std::string> lines);                         // 0x71
CMessage buildWarModeRequest(uint8_t war, const uint8_t style[3]);                           // 0x72
CMessage buildKeepAlive();                                                                   // 0x73
CMessage buildVersionRequest(uint32_t node, int32_t hash);  // 0x4B: compare a node of the data version tree
CMessage buildRenameMobile(Serial mobile, std::string_view name);                            // 0x75
CMessage buildQuestionMenuResponse(Serial menu, const uint16_t values[4]);                   // 0x7D
CMessage buildAccountLogin(std::string_view account, std::string_view password,
                           uint8_t nextLoginKey);                                            // 0x80
CMessage buildDeleteCharacter(std::string_view password, uint32_t slot, uint32_t localAddress);  // 0x83
CMessage buildChangeCharacterPassword(std::string_view oldPassword, std::string_view newPassword,
                                      uint32_t slot, uint32_t localAddress);                 // 0x84
CMessage buildGameServerLogin();                                                             // 0x91
CMessage buildBookHeaderUpdate(Serial book, std::string_view title, std::string_view author);  // 0x93
CMessage buildHuePickerResponse(Serial serial, uint16_t a, uint16_t b);                     // 0x95
CMessage buildNameRequest(Serial mobile);                                                    // 0x98
CMessage buildHelpRequest();                                                                 // 0x9B

}  // namespace ks
