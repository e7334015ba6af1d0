#pragma once
// The server's requests that open message windows and pickers: the sign
// (0x8B), the text entry prompt (0x9A), the hue picker (0x95) and the
// question menu (0x7C). Each parser reads only within its message, cuts
// every text at its zero and to its field, and refuses (nullopt) a message
// whose lengths run past its end.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/bytes.h"
#include "ui/gump_manager.h"
#include "windows/question_menu_gump.h"
#include "world/handlers.h"

namespace ks::windows {

struct SignMessage {
    Serial serial = kNoSerial;
    uint16_t art = 0;
    std::string caption;  // read, not shown
    std::string text;
};
struct PromptMessage {
    Serial serial = kNoSerial;
    uint8_t kind = 0;  // not used
    std::string text;
};
struct HuePickerMessage {
    Serial serial = kNoSerial;
    uint16_t returnValue = 0;
    Graphic preview = 0;
};

// Each takes the whole message, id (and length) included.
std::optional<SignMessage> parseSignText(ByteReader& m);
std::optional<PromptMessage> parseTextEntryPrompt(ByteReader& m);
std::optional<HuePickerMessage> parseHuePicker(ByteReader& m);
// Entry texts stay as sent (empty ones empty).
std::optional<QuestionMenu> parseQuestionMenu(ByteReader& m);

// What the handlers need from the world.
struct MessageWindowLinks {
    ui::CGumpManager& gumps;
    // Whether a serial names an object the client knows.
    std::function<bool(Serial)> known;
    // The static tile name of a graphic (an unnamed menu entry shows it).
    std::function<std::string(Graphic)> tileName;
};

// Registers the four handlers; links must outlive the dispatcher's use of them.
void registerMessageWindowHandlers(const world::HandlerRegistrar& reg, const MessageWindowLinks& links);

}  // namespace ks::windows
