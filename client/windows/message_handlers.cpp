/*
 * Turns four server messages into plain structs and registers handlers that open windows from
 * them. Each parser seeks past the message header, reads big-endian fields through ByteReader, and
 * checks ok() at the end, so a message that ran short yields nullopt; the handler then does
 * nothing. The handlers reach the gump manager and the world callbacks through one
 * MessageWindowLinks kept by pointer.
 */
#include "windows/message_handlers.h"

#include "windows/hue_gump.h"
#include "windows/picker_draw.h"
#include "windows/prompt_gump.h"
#include "windows/sign_gump.h"

namespace ks::windows {

namespace {

// A variable-length message starts with one id byte and two length bytes; the parsers seek past
// them instead of reading them.
constexpr size_t kVariableHeader = 3;  // id and length
constexpr size_t kMaxEntryText = 255;

// n bytes of the message as a text ending at its first zero, at most max long.
std::string textOf(ByteReader& m, size_t n, size_t max) {
    std::span<const uint8_t> bytes = m.view(n);
    // cutText ends the text at its first zero byte and keeps at most max characters.
    return cutText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), max);
}

}  // namespace

std::optional<SignMessage> parseSignText(ByteReader& m) {
    m.seek(kVariableHeader);
    SignMessage s;
    s.serial = m.u32be();
    s.art = m.u16be();
    uint16_t captionLength = m.u16be();
    // The caption is read even though it is never shown, because the text's length field follows
    // it.
    s.caption = textOf(m, captionLength, kMaxSignText);
    uint16_t textLength = m.u16be();
    s.text = textOf(m, textLength, kMaxSignText);
    if (!m.ok()) return std::nullopt;
    return s;
}

std::optional<PromptMessage> parseTextEntryPrompt(ByteReader& m) {
    m.seek(kVariableHeader);
    PromptMessage p;
    p.serial = m.u32be();
    p.kind = m.u8();
    if (!m.ok()) return std::nullopt;
    // Everything after the kind byte is the prompt text.
    p.text = textOf(m, m.remaining(), kMaxPromptText);
    if (!m.ok()) return std::nullopt;
    return p;
}

std::optional<HuePickerMessage> parseHuePicker(ByteReader& m) {
    // The hue picker message has no length field, so only the id byte is skipped.
    m.seek(1);
    HuePickerMessage h;
    h.serial = m.u32be();
    h.returnValue = m.u16be();
    h.preview = m.u16be();
    if (!m.ok()) return std::nullopt;
    return h;
}

std::optional<QuestionMenu> parseQuestionMenu(ByteReader& m) {
    m.seek(kVariableHeader);
    QuestionMenu q;
    q.serial = m.u32be();
    q.menuId = m.u16be();
    // Lengths here are single bytes, so the question and each entry text are at most 255 bytes.
    uint8_t questionLength = m.u8();
    q.question = textOf(m, questionLength, kMaxQuestionText);
    uint8_t count = m.u8();
    // The loop stops once the reader fails, and the check after it then refuses the whole menu. A
    // count of 0 gives a menu with no entries.
    for (int i = 0; i < count && m.ok(); ++i) {
        MenuEntry e;
        e.graphic = m.u16be();
        e.hue = m.u16be();
        uint8_t length = m.u8();
        e.text = textOf(m, length, kMaxEntryText);
        q.entries.push_back(std::move(e));
    }
    if (!m.ok()) return std::nullopt;
    return q;
}

void registerMessageWindowHandlers(const world::HandlerRegistrar& reg, const MessageWindowLinks& links) {
    const MessageWindowLinks* l = &links;
    reg(0x8B, [l](ByteReader& m) {
        std::optional<SignMessage> s = parseSignText(m);
        if (!s) return;
        // With no known callback, every serial counts as unknown.
        bool known = l->known && l->known(s->serial);
        openSign(l->gumps, s->serial, known, s->art, s->text);
    });
    reg(0x9A, [l](ByteReader& m) {
        if (std::optional<PromptMessage> p = parseTextEntryPrompt(m)) openPrompt(l->gumps, p->serial, p->text);
    });
    reg(0x95, [l](ByteReader& m) {
        if (std::optional<HuePickerMessage> h = parseHuePicker(m))
            openServerHuePicker(l->gumps, h->serial, h->returnValue, h->preview);
    });
    reg(0x7C, [l](ByteReader& m) {
        std::optional<QuestionMenu> q = parseQuestionMenu(m);
        if (!q) return;
        // Entries sent without text show the tile name of their graphic, when a tileName callback
        // is present.
        for (MenuEntry& e : q->entries)
            if (e.text.empty() && l->tileName) e.text = l->tileName(e.graphic);
        openQuestionMenu(l->gumps, std::move(*q));
    });
}

}  // namespace ks::windows
