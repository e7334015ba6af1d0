// Speech received (0x1C) is routed by its mode: over a known speaker, to the
// bottom of the screen, or dropped.

#include <gtest/gtest.h>

#include <map>

#include "world/handlers.h"
#include "world_fixture.h"

namespace ks::world::test {
namespace {

// In decimal kBob is 66 and kPlayer is 5, which is how they head each expected spoken record.
// kUnknown is never sent in SetUp, so the handlers know no object for it.
constexpr Serial kPlayer = 0x00000005;
constexpr Serial kBob = 0x00000042;
constexpr Serial kUnknown = 0x00000077;

class SpeechHost : public RecordingHost {
public:
    // Each entry is the serial, the kind, the name, an optional " replace", then hue/font and the
    // text, e.g. "66 2 Bob 38/3: hello".
    std::vector<std::string> spoken;  // "serial kind name replace: text"
    bool drop = false;
    Serial ignored = 0;
    void speech(CItem& speaker, const std::string& text, Hue hue, uint16_t font, int kind, const std::string& name,
                bool replace) override {
        spoken.push_back(std::to_string(speaker.serial) + " " + std::to_string(kind) + " " + name +
                         (replace ? " replace" : "") + " " + std::to_string(hue) + "/" + std::to_string(font) +
                         ": " + text);
    }
    // Rewrites the text in place and reports whether it may be shown. Setting drop refuses
    // everything, and the filter test expects that to hide both over-head and bottom-line speech.
    bool screenSpeech(Serial, const std::string&, std::string& text) override {
        text = text == "darn" ? "****" : text;
        return !drop;
    }
    // With ignored left at 0, only a speaker whose serial is 0 is ignored.
    bool speakerIgnored(Serial s) override { return s == ignored; }
};

class SpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Handlers are collected into table by message id, so run can dispatch raw message bytes
        // to them.
        registerWorldHandlers([this](uint8_t id, std::function<void(ByteReader&)> fn) { table[id] = fn; },
                              handlers);
        // Sends 0x1B carrying kPlayer, then 0x77 carrying kBob, so both are known objects when
        // speech arrives. texts is cleared afterwards so nothing shown during setup is taken for a
        // case's bottom line.
        run(Msg(0x1B).u32(kPlayer).u32(0).u16(400).u16(1000).u16(1000).u16(0).u8(2).u8(0).u32(0).u16(0).u16(0)
                .u16(5120).u16(4096).zeros(6).bytes());
        run(Msg(0x77).u32(kBob).u16(400).u16(1001).u16(1001).u8(0).u8(2).u16(0).u8(0).bytes());
        host.texts.clear();
    }
    // Dispatches on the first byte, so bytes must not be empty. An id with no handler gets an
    // empty std::function from operator[], and calling that throws.
    void run(std::vector<uint8_t> bytes) {
        ByteReader r(bytes.data(), bytes.size());
        table[bytes[0]](r);
    }
    // Lays out 0x1C as: id, two-byte length, serial, a u16, mode, hue 38, font 3, a 30-byte name
    // field, and the zero-ended text. The header before the name is 14 bytes, so the name spans
    // bytes 14 to 43, and "hello" makes 50 bytes in all.
    static std::vector<uint8_t> speech(Serial s, uint8_t mode, const std::string& name, const std::string& text) {
        Msg m(0x1C, true);
        m.u32(s).u16(400).u8(mode).u16(38).u16(3).text(name, 30);
        for (char c : text) m.u8(uint8_t(c));
        m.u8(0);
        return m.bytes();
    }

    // Members initialise in declaration order. host, sink and tiles must stay above world, and
    // world above handlers, because each is passed by reference to the next.
    SpeechHost host;
    RecordingSink sink;
    FakeTiles tiles;
    CWorld world{tiles, host, sink};
    CWorldHandlers handlers{world, host, sink};
    std::map<uint8_t, std::function<void(ByteReader&)>> table;
};

TEST_F(SpeechTest, ModesRouteToTextsOverHeadsOrTheSystemLines) {
    const struct {
        Serial serial;
        uint8_t mode;
        const char* spoken;  // over a head, or ""
        const char* line;    // at the bottom of the screen, or ""
    } cases[] = {
        {kBob, 0, "66 2 Bob 38/3: hello", ""},
        {kBob, 2, "66 2 Bob 38/3: hello", ""},
        {kBob, 3, "66 2 Bob 38/3: hello", ""},
        {kBob, 4, "66 2 Bob 38/3: hello", ""},
        {kBob, 7, "66 2 Bob replace 38/3: hello", ""},
        {kPlayer, 0, "5 2 Bob 38/3: hello", ""},
        {kUnknown, 0, "", "hello"},
        {kUnknown, 7, "", "hello"},
        {kNoSerial, 1, "", "[System]: hello"},
        {kBob, 1, "", "Bob: hello"},
        {kBob, 6, "66 3 Bob 38/3: hello", ""},
        {kUnknown, 6, "", "hello"},
        {kNoSerial, 6, "", "hello"},
        {kBob, 5, "", ""},
        {kBob, 8, "", ""},
        {kBob, 255, "", ""},
    };
    for (const auto& c : cases) {
        // Cleared for every case, so index 0 holds only this case's output.
        host.spoken.clear();
        host.texts.clear();
        run(speech(c.serial, c.mode, "Bob", "hello"));
        // Though placed after run, the trace still labels each EXPECT below with the serial and
        // mode.
        SCOPED_TRACE(std::to_string(c.serial) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(host.spoken.empty() ? "" : host.spoken[0], c.spoken);
        EXPECT_EQ(host.texts.empty() ? "" : host.texts[0], c.line);
        // A message shows itself over a head or at the bottom, never both.
        EXPECT_LE(host.spoken.size() + host.texts.size(), 1u);
    }
}

TEST_F(SpeechTest, TheFilterSeamCleansOrDropsAndTheDeadHearNothing) {
    run(speech(kBob, 0, "Bob", "darn"));
    ASSERT_EQ(host.spoken.size(), 1u);
    // Only the exact word "darn" is rewritten by screenSpeech; the serial, kind, name, hue and
    // font around it pass through unchanged.
    EXPECT_EQ(host.spoken[0], "66 2 Bob 38/3: ****");
    host.drop = true;
    run(speech(kBob, 0, "Bob", "hello"));
    // With drop set, neither Bob's speech nor the system line appears, so spoken keeps only the
    // entry from the "darn" message.
    run(speech(kNoSerial, 1, "", "hello"));
    EXPECT_EQ(host.spoken.size(), 1u);
    EXPECT_TRUE(host.texts.empty());
    host.drop = false;
    // dead is set on the handlers' state while screening is back on, so the empty outputs below
    // come from that state alone.
    handlers.state.dead = true;
    run(speech(kBob, 0, "Bob", "hello"));
    run(speech(kNoSerial, 1, "", "hello"));
    EXPECT_EQ(host.spoken.size(), 1u);
    EXPECT_TRUE(host.texts.empty());
}

TEST_F(SpeechTest, IgnoredSpeakersSpeakAndLabelNothing) {
    const struct {
        Serial serial;
        uint8_t mode;
        bool shown;
    } cases[] = {
        {kBob, 0, false}, {kBob, 2, false}, {kBob, 3, false}, {kBob, 4, false}, {kBob, 6, false},
        {kBob, 7, false}, {kUnknown, 0, false}, {kBob, 1, true}, {kPlayer, 0, true},
    };
    host.ignored = kBob;
    for (const auto& c : cases) {
        host.spoken.clear();
        host.texts.clear();
        // In each case the speaker itself is ignored, except for kPlayer, where Bob is ignored
        // instead so the player's own speech is still expected. Mode 1 from Bob is expected to
        // show even though Bob is ignored.
        host.ignored = c.serial == kPlayer ? kBob : c.serial;
        run(speech(c.serial, c.mode, "Bob", "hello"));
        EXPECT_EQ(host.spoken.size() + host.texts.size(), c.shown ? 1u : 0u) << c.serial << " mode " << int(c.mode);
    }
}

TEST_F(SpeechTest, MalformedMessagesAreReadWithinTheirBounds) {
    // Cut inside the name: nothing is shown.
    std::vector<uint8_t> cut = speech(kBob, 0, "Bob", "hello");
    // Byte 20 lies inside the name field (bytes 14 to 43), while the length field still claims the
    // uncut 50 bytes.
    cut.resize(20);
    run(cut);
    EXPECT_TRUE(host.spoken.empty());

    // A name of 30 letters without a zero, then a text without its zero.
    Msg m(0x1C, true);
    // The name's 30 bytes have no zero, and "no end" runs to the end of the message. The expected
    // line shows that the text is read up to the message's end.
    m.u32(kNoSerial).u16(0).u8(1).u16(0).u16(3);
    for (int i = 0; i < 30; ++i) m.u8('N');
    for (char c : std::string("no end")) m.u8(uint8_t(c));
    run(m.bytes());
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0], "[System]: no end");
    // The same name and no text at all.
    Msg n(0x1C, true);
    // For Bob in mode 1 the line is labelled with the name field, here all 30 letters, followed by
    // an empty text.
    n.u32(kBob).u16(0).u8(1).u16(0).u16(3);
    for (int i = 0; i < 30; ++i) n.u8('N');
    run(n.bytes());
    ASSERT_EQ(host.texts.size(), 2u);
    EXPECT_EQ(host.texts[1], std::string(30, 'N') + ": ");

    // Format characters are text like any other.
    run(speech(kNoSerial, 1, "", "%s%n%x"));
    EXPECT_EQ(host.texts.back(), "[System]: %s%n%x");

    // Only the text up to its zero is shown.
    Msg z(0x1C, true);
    // The name is empty; bytes after the text's first zero are never shown.
    z.u32(kNoSerial).u16(0).u8(1).u16(0).u16(3).text("", 30);
    for (char c : std::string("seen")) z.u8(uint8_t(c));
    z.u8(0);
    for (char c : std::string("hidden")) z.u8(uint8_t(c));
    run(z.bytes());
    EXPECT_EQ(host.texts.back(), "[System]: seen");
}

}  // namespace
}  // namespace ks::world::test
