// The parsers of the sign, prompt, hue picker and question menu messages
// against well-formed and hostile messages, and the handlers opening their
// windows (one sign per known object, unnamed menu entries named).

#include "windows/message_handlers.h"

#include <map>
#include <set>

#include "message_fixture.h"
#include "windows/question_menu_gump.h"
#include "windows/prompt_gump.h"
#include "windows/sign_gump.h"

namespace ks::windows::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian: 0x0506 is written as 05, then 06.
void put16(Bytes& b, uint16_t v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); }
void put32(Bytes& b, uint32_t v) { put16(b, uint16_t(v >> 16)), put16(b, uint16_t(v)); }
// No terminator is added; a zero is part of the text only when the string itself holds one.
void putText(Bytes& b, std::string_view s) { b.insert(b.end(), s.begin(), s.end()); }
// A variable-length message: id, the total length, then the body.
Bytes variable(uint8_t id, const Bytes& body, int lengthDelta = 0) {
    Bytes m{id};
    put16(m, uint16_t(body.size() + 3 + size_t(lengthDelta)));
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// Lays out serial 0x40000001 and art 9, then each text after its own 16-bit length. The lengths
// are passed apart from the strings so a case can claim more bytes than actually follow.
Bytes signBody(uint16_t captionLength, std::string_view caption, uint16_t textLength, std::string_view text) {
    Bytes b;
    put32(b, 0x40000001);
    put16(b, 9);
    put16(b, captionLength);
    putText(b, caption);
    put16(b, textLength);
    putText(b, text);
    return b;
}

TEST(SignTextParse, Table) {
    struct Case {
        const char* what;
        Bytes body;
        bool ok;
        std::string caption, text;
    };
    // Built with an explicit length of 12 so the zero and the bytes after it stay in the string;
    // from a bare literal it would stop at the zero.
    std::string zeroed("Welcome\0junk", 12);
    // A caption or text length reaching past the message's end rejects the message. A text is cut
    // at its first zero. The seven-byte body ends inside the caption length.
    const Case cases[] = {
        {"plain", signBody(4, std::string("Inn\0", 4), 6, std::string("Rooms\0", 6)), true, "Inn", "Rooms"},
        {"text ends at its zero", signBody(0, "", 12, zeroed), true, "", "Welcome"},
        {"no zero inside the length", signBody(3, "Inn", 5, "Rooms"), true, "Inn", "Rooms"},
        {"caption longer than the message", signBody(200, "Inn", 0, ""), false, "", ""},
        {"text longer than the message", signBody(0, "", 0xFFFF, "abc"), false, "", ""},
        {"cut before the text length", Bytes{0x40, 0, 0, 1, 0, 9, 0}, false, "", ""},
        {"empty", Bytes{}, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes m = variable(0x8B, c.body);
        // The reader starts at the message id, so each parser also reads the id and the length
        // field.
        ByteReader r(m);
        std::optional<SignMessage> s = parseSignText(r);
        ASSERT_EQ(s.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(s->serial, 0x40000001u);
        EXPECT_EQ(s->art, 9);
        EXPECT_EQ(s->caption, c.caption);
        EXPECT_EQ(s->text, c.text);
    }
}

TEST(SignTextParse, TextIsCutToItsField) {
    // The 3000 letters all lie within the message, so it is accepted, but the text is kept only up
    // to kMaxSignText.
    std::string huge(3000, 'w');
    Bytes m = variable(0x8B, signBody(0, "", uint16_t(huge.size()), huge));
    ByteReader r(m);
    std::optional<SignMessage> s = parseSignText(r);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->text.size(), kMaxSignText);
}

TEST(TextEntryPromptParse, Table) {
    struct Case {
        const char* what;
        Bytes body;
        bool ok;
        std::string text;
    };
    auto body = [](std::string_view text) {
        Bytes b;
        // The body is serial 0x00ABCDEF, one byte 7, then the text up to the message's end, with
        // no length of its own.
        put32(b, 0x00ABCDEF);
        b.push_back(7);
        putText(b, text);
        return b;
    };
    // A text ends at its zero or at the message's end, and 300 letters are cut to kMaxPromptText.
    // Four bytes, the serial alone, are too few.
    const Case cases[] = {
        {"plain", body(std::string("Rename\0", 7)), true, "Rename"},
        {"no text", body(""), true, ""},
        {"no zero", body("Rename"), true, "Rename"},
        {"over 127 characters", body(std::string(300, 'p')), true, std::string(kMaxPromptText, 'p')},
        {"too short for its kind", Bytes{0, 0xAB, 0xCD, 0xEF}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes m = variable(0x9A, c.body);
        ByteReader r(m);
        std::optional<PromptMessage> p = parseTextEntryPrompt(r);
        ASSERT_EQ(p.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(p->serial, 0x00ABCDEFu);
        EXPECT_EQ(p->text, c.text);
    }
}

TEST(HuePickerParse, Table) {
    // The message has a fixed size of 9 bytes and no length field: id 0x95, serial, return value
    // and preview.
    Bytes full{0x95, 1, 2, 3, 4, 0x12, 0x34, 0x0E, 0xED};
    ByteReader r(full);
    std::optional<HuePickerMessage> h = parseHuePicker(r);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->serial, 0x01020304u);
    EXPECT_EQ(h->returnValue, 0x1234);
    EXPECT_EQ(h->preview, 0x0EED);
    // Every proper prefix, the empty one included, must be refused.
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        ByteReader cut(full.data(), n);
        EXPECT_FALSE(parseHuePicker(cut).has_value());
    }
}

struct EntrySpec {
    uint16_t graphic, hue;
    uint8_t length;
    std::string text;
};
// The body is serial 0x11223344, menu id 0x0506, a one-byte question length and the question, and
// a one-byte entry count. Each entry then has a graphic, a hue, a one-byte text length and the
// text.
Bytes menuBody(uint8_t questionLength, std::string_view question, uint8_t count, const std::vector<EntrySpec>& es) {
    Bytes b;
    put32(b, 0x11223344);
    put16(b, 0x0506);
    b.push_back(questionLength);
    putText(b, question);
    b.push_back(count);
    for (const EntrySpec& e : es) {
        put16(b, e.graphic);
        put16(b, e.hue);
        b.push_back(e.length);
        putText(b, e.text);
    }
    return b;
}

TEST(QuestionMenuParse, Table) {
    struct Case {
        const char* what;
        Bytes body;
        bool ok;
        std::string question;
        std::vector<std::string> texts;
    };
    // A question over 79 letters is kept but cut to 79. A count larger than the entries present, a
    // length past the end, or bytes ending after an entry's graphic each reject the whole menu.
    const Case cases[] = {
        {"two entries", menuBody(5, "Pick?", 2, {{100, 0, 5, "Sword"}, {101, 33, 0, ""}}), true, "Pick?", {"Sword", ""}},
        {"texts end at zeros", menuBody(6, std::string("Pick\0x", 6), 1, {{100, 0, 4, std::string("Ax\0e", 4)}}), true,
         "Pick", {"Ax"}},
        {"question over 79 characters", menuBody(200, std::string(200, 'q'), 0, {}), true, std::string(79, 'q'), {}},
        {"no entries", menuBody(0, "", 0, {}), true, "", {}},
        {"count beyond the entries", menuBody(1, "Q", 3, {{100, 0, 1, "a"}}), false, "", {}},
        {"entry text past the end", menuBody(1, "Q", 1, {{100, 0, 50, "short"}}), false, "", {}},
        {"question past the end", menuBody(90, "Q", 0, {}), false, "", {}},
        {"cut in an entry", Bytes{0x11, 0x22, 0x33, 0x44, 5, 6, 0, 1, 0, 100}, false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes m = variable(0x7C, c.body);
        ByteReader r(m);
        std::optional<QuestionMenu> q = parseQuestionMenu(r);
        ASSERT_EQ(q.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(q->serial, 0x11223344u);
        EXPECT_EQ(q->menuId, 0x0506);
        EXPECT_EQ(q->question, c.question);
        ASSERT_EQ(q->entries.size(), c.texts.size());
        for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(q->entries[i].text, c.texts[i]);
    }
}

class HandlersTest : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        // Any serial in knownSerials counts as known, and an entry without text is named "tile"
        // followed by its graphic number.
        links = std::make_unique<MessageWindowLinks>(MessageWindowLinks{
            *gumps, [this](Serial s) { return knownSerials.count(s) > 0; },
            [](Graphic g) { return "tile " + std::to_string(g); }});
        // Handlers are registered through a callback, which here stores each one under its message
        // id.
        registerMessageWindowHandlers(
            [this](uint8_t id, std::function<void(ByteReader&)> h) { handlers[id] = std::move(h); }, *links);
    }
    void receive(const Bytes& m) {
        ByteReader r(m);
        // Dispatches on the first byte; map::at throws for an id that has no registered handler.
        handlers.at(m[0])(r);
    }
    size_t windowsNamed(const char* name) {
        size_t n = 0;
        // Counts only top-level windows whose name matches exactly.
        for (ui::CGump* g : gumps->topLevel())
            if (std::string(g->name) == name) ++n;
        return n;
    }

    std::map<uint8_t, std::function<void(ByteReader&)>> handlers;
    // Holds the serial that signBody writes, so signs start out as belonging to a known object.
    std::set<Serial> knownSerials{0x40000001};
    std::unique_ptr<MessageWindowLinks> links;
};

TEST_F(HandlersTest, SignsOpenOncePerKnownObject) {
    Bytes sign = variable(0x8B, signBody(0, "", 4, std::string("Inn\0", 4)));
    // While the serial is known, a second sign still leaves one window; once it is unknown, the
    // same sign opens another.
    receive(sign);
    receive(sign);
    EXPECT_EQ(windowsNamed("sign gump"), 1u);
    knownSerials.clear();
    receive(sign);
    EXPECT_EQ(windowsNamed("sign gump"), 2u);
}

TEST_F(HandlersTest, EachRequestOpensItsWindowAndHostileOnesNothing) {
    // The body is serial 5, kind byte 0 and the text "hi".
    Bytes prompt = variable(0x9A, Bytes{0, 0, 0, 5, 0, 'h', 'i'});
    receive(prompt);
    // The message is serial 1, return value 0 and preview 100.
    receive(Bytes{0x95, 0, 0, 0, 1, 0, 0, 0, 100});
    receive(variable(0x7C, menuBody(1, "Q", 1, {{kWideItem, 0, 0, ""}})));
    EXPECT_EQ(windowsNamed("text entry gump"), 1u);
    EXPECT_EQ(windowsNamed("hue gump"), 1u);
    ASSERT_EQ(windowsNamed("objpicker gump"), 1u);
    auto* q = static_cast<CQuestionMenuGump*>(gumps->topLevel().front());
    // The entry had no text, so the name callback named it from graphic kWideItem, 100.
    EXPECT_EQ(q->menu().entries[0].text, "tile 100");

    // Each message below fails its parser: a count of 2 with one entry, a hue request of 3 bytes,
    // a caption claiming 9 bytes with only 1 present, and a prompt with no body. None of them adds
    // a window.
    size_t before = gumps->topLevel().size();
    receive(variable(0x7C, menuBody(1, "Q", 2, {{kWideItem, 0, 0, ""}})));
    receive(Bytes{0x95, 0, 0});
    receive(variable(0x8B, signBody(9, "x", 0, "")));
    receive(Bytes{0x9A, 0, 3});
    EXPECT_EQ(gumps->topLevel().size(), before);
}

}  // namespace
}  // namespace ks::windows::test
