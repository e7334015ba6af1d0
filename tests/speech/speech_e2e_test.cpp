// Speaking through the client program's own parts against the local server:
// typed lines in each mode reach the server and come back over the head and
// into the journal; dot commands; an ignored speaker shows nothing; friends
// coming online.

#include <string>
#include <vector>

#include "client_server_fixture.h"
#include "net/message_ids.h"
#include "platform/keys.h"
#include "shell/speech_wiring.h"
#include "ui/gump_manager.h"
#include "windows/paperdoll_gump.h"

namespace ks::test {
namespace {

class SpeechE2eTest : public ClientServerTest {
protected:
    void adjustServer(server::ServerOptions& options) override {
        options.wanderMs = 0;
        options.showMs = 0;
    }
    // The wait only starts if the base setup did not fail. It then lasts until the client is in
    // the world and the server counts one player there. The settle afterwards lets the entry
    // messages arrive.
    void SetUp() override {
        ClientServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(runUntil([&] { return state.inWorld && server->inWorldCount() == 1; }));
        settle();
    }
    // The predicate never holds, so every pass runs, which gives the client and the server time to
    // exchange messages.
    void settle(int passes = 300) {
        runUntil([] { return false; }, passes);
    }
    // Each character goes in as a Char event, with one settle at the end. Sending, the server's
    // echo and the journal copy therefore all complete before any check.
    void type(const std::string& text) {
        for (char c : text) {
            plat::Event e;
            e.type = plat::Event::Type::Char;
            e.ch = uint8_t(c);
            window().push(e);
        }
        settle();
    }
    bool journalHas(const std::string& text) {
        for (const JournalEntry& e : app->textJournal().entries())
            if (e.text == text) return true;
        return false;
    }
    std::string overHead(Serial s) {
        ui::CBarkGump* b = app->world().texts().barks().newest(s);
        // Returns an empty string when the speaker has no text over its head.
        return b ? b->text() : "";
    }
    Serial player() { return app->world().world().player().serial; }
    // Filters the speech records the server logged down to those with the given message id.
    std::vector<server::SpeechRecord> requests(uint8_t id) {
        std::vector<server::SpeechRecord> out;
        for (const server::SpeechRecord& r : server->speechRequests())
            if (r.id == id) out.push_back(r);
        return out;
    }
};

TEST_F(SpeechE2eTest, EachModeIsSentAndComesBackOverTheHeadAndInTheJournal) {
    const struct {
        const char* typed;
        uint8_t mode;
        const char* sent;
        const char* head;  // over the player, "" for none
        const char* journal;
    } cases[] = {
        {"hello  there\r", 0, "hello there", "hello there", "Tam: hello there"},
        {": waves\r", 2, "*waves*", "*waves*", "Tam: *waves*"},
        {"t psst\r", 3, "psst", "psst", "Tam: psst"},
        {"\" quietly\r", 4, "quietly", "quietly", "Tam: quietly"},
        {"/ to all\r", 1, "to all", "", "Tam: to all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clears older texts so that overHead sees only this case's reply.
        app->world().texts().barks().destroyAll();
        size_t before = requests(msg::Speak).size();
        type(c.typed);
        std::vector<server::SpeechRecord> sent = requests(msg::Speak);
        // Exactly one new Speak request per line typed.
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().kind, c.mode);
        EXPECT_EQ(sent.back().text, c.sent);
        EXPECT_EQ(overHead(player()), c.head);
        EXPECT_TRUE(journalHas(c.journal));
        // The Backspaces erase any leftover text. A Backspace on an empty line then returns the
        // mode to Say.
        type("\b\b\b\b\b\b\b\b");  // back to Say for the next line
    }
}

TEST_F(SpeechE2eTest, DotCommandsRunHereOrAskTheServer) {
    // WHERE is matched regardless of case and answered in the client, with the player's position
    // written to the journal.
    type(".WHERE\r");
    const world::CPlayer& p = app->world().world().player();
    EXPECT_TRUE(journalHas("You are at: " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                           std::to_string(p.z) + " in ."));
    type(".version\r");
    EXPECT_TRUE(journalHas("KS Version 1.23."));
    // Neither local command sent a Speak request to the server.
    EXPECT_TRUE(requests(msg::Speak).empty());

    // .action is sent as a text command of kind 0xC7 with the rest of the line. It is also shown
    // over the player's head in stars.
    type(".action bows low\r");
    std::vector<server::SpeechRecord> actions = requests(msg::TextCommand);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, 0xC7);
    EXPECT_EQ(actions[0].text, "bows low");
    EXPECT_EQ(overHead(player()), "*bows low*");

    // .helpme sends one help request. The server's answer comes back as system text, with the
    // "[System]: " prefix in the journal.
    type(".helpme\r");
    EXPECT_EQ(requests(msg::HelpRequest).size(), 1u);
    EXPECT_TRUE(journalHas("[System]: A helper has been told of your call."));
}

TEST_F(SpeechE2eTest, TheManAnswersAndTheCrierSpeaksForTheSystem) {
    // The server's man answers a greeting by the player's name, both over his head and in the
    // journal.
    type("hello\r");
    EXPECT_EQ(overHead(server->showMan()), "Well met, Tam.");
    EXPECT_TRUE(journalHas("Aldous: Well met, Tam."));
    type("news\r");
    EXPECT_TRUE(journalHas("[System]: The crier has no news today."));
}

TEST_F(SpeechE2eTest, TheLineIsDrawnInItsModesColours) {
    SpeechWiring& speech = app->world().speech();
    // Say and emote get different hues so that the mode shown by the input line's colour can be
    // told apart.
    speech.colours() = {.speechHue = 0x22, .speechFont = 3, .emoteHue = 0x33, .emoteFont = 3};
    ui::CInputGump* line = app->world().texts().inputLine();
    EXPECT_EQ(line->text(), "_");  // the cursor shows from the start
    speech.setCursorShown(true);
    const struct {
        const char* typed;
        const char* shown;
        Hue hue;
    } cases[] = {{"ab", "ab_", 0x22}, {"\b\b: x", "x_", 0x33}, {"\b.who", "who_", 946}, {"\b\b\b", "_", 0x22}};
    for (const auto& c : cases) {
        type(c.typed);
        EXPECT_EQ(line->text(), c.shown) << c.typed;
        EXPECT_EQ(line->hue(), c.hue) << c.typed;
    }
    // Hiding the cursor leaves the empty line with no "_".
    speech.setCursorShown(false);
    EXPECT_EQ(line->text(), "");
}

class IgnoringE2eTest : public SpeechE2eTest {
protected:
    // Writes one 34-byte ignore record into the installation: "Aldous" padded with zeros, then the
    // man's serial, low byte first at offset 30.
    void prepareInstallation() override {
        Serial man = server->showMan();
        std::string record(34, '\0');
        record.replace(0, 6, "Aldous");
        for (int i = 0; i < 4; ++i) record[30 + size_t(i)] = char(uint8_t(man >> (8 * i)));
        writeFile("ignore.lst", record);
    }
};

TEST_F(IgnoringE2eTest, AnIgnoredSpeakerShowsNothing) {
    type("hello\r");
    // The man still answers the greeting. Because he is ignored, nothing shows over his head and
    // his words never reach the journal.
    EXPECT_EQ(overHead(server->showMan()), "");
    for (const JournalEntry& e : app->textJournal().entries()) EXPECT_EQ(e.text.find("Well met"), std::string::npos);
    EXPECT_TRUE(journalHas("Tam: hello"));  // the player's own speech still shows
}

class FriendsE2eTest : public SpeechE2eTest {
protected:
    void prepareInstallation() override {
        server::NotifyLists lists;
        lists.friends = {{"Bob", 0x99}, {"Cat", 0x98}};
        lists.permits = {{"Bob", 0x99}};
        // The server holds these lists for the account and sends them when the client enters the
        // world. No request is made by the test.
        server->setNotifyLists("anna", lists);
    }
};

TEST_F(FriendsE2eTest, ListsArriveAtEntryAndFriendsComeOnline) {
    const speech::CFriendLists& f = app->world().speech().friends();
    ASSERT_EQ(f.friends().size(), 2u);
    EXPECT_EQ(f.friends()[1].name, "Cat");
    ASSERT_EQ(f.permits().size(), 1u);
    // FriendOnline with index 1 and flag 1 refers to Cat, the second friend.
    server->sendToAll({msg::FriendOnline, 1, 1});
    settle();
    EXPECT_TRUE(journalHas("Cat is now online."));
    EXPECT_TRUE(f.friends()[1].online);
}

class MacroE2eTest : public SpeechE2eTest {
protected:
    void prepareInstallation() override {
        std::string names;
        // Lists the name of every scan code, one per line, for the macro file to refer to.
        for (int i = 0; i < plat::kScanCodeCount; ++i) names += std::string(plat::keyNameOfScan(i)) + "\n";
        writeFile("keynames.txt", names);
        // Each macro starts with a key line: a name and three numbers, with a 1 in the second
        // number for the Ctrl variant, as the test's Ctrl+F5 shows. Action lines follow, and a
        // line starting with "#" closes the macro. CRLF and LF line ends are both accepted.
        writeFile("macros.txt",
                  "F5 0 0 0\r\nSay  Well   met!\r\n########\r\n"
                  "F5 1 0 0\nEmote bows\nOpenDoor\n#\n"
                  "F6 0 0 0\nCastSpell Time Stop\nUseSkill Animal Lore\n#\n"
                  "F7 0 0 0\nMinimize Paperdoll\n#\nF8 0 0 0\nMaximize Paperdoll\n#\nF9 0 0 0\nClose Paperdoll\n#\n");
    }
    // Pushes a KeyDown carrying both the virtual key and the scan code, then settles so that any
    // requests reach the server.
    void key(int vk, int scan, bool ctrl = false) {
        plat::Event e;
        e.type = plat::Event::Type::KeyDown;
        e.key = vk;
        e.scan = scan;
        e.ctrl = ctrl;
        window().push(e);
        settle();
    }
};

TEST_F(MacroE2eTest, MacroKeysSendTheirActions) {
    key(plat::key::F1 + 4, 63);
    std::vector<server::SpeechRecord> said = requests(msg::Speak);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].kind, 0);
    // The extra spaces in the macro line collapse just as in typed speech.
    EXPECT_EQ(said[0].text, "Well met!");
    EXPECT_EQ(overHead(player()), "Well met!");

    key(plat::key::F1 + 4, 63, true);
    said = requests(msg::Speak);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1].kind, 2);
    EXPECT_EQ(said[1].text, "*bows*");

    key(plat::key::F1 + 5, 64);
    std::vector<server::SpeechRecord> commands = requests(msg::TextCommand);
    // Three commands in all: OpenDoor from the Ctrl+F5 macro, then F6's spell and skill.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, 0x58);  // the door
    EXPECT_EQ(commands[1].kind, 0x56);
    EXPECT_EQ(commands[1].text, "80");
    EXPECT_EQ(commands[2].kind, 0x24);
    EXPECT_EQ(commands[2].text, "Animal Lore");
    // The macro keys start no typing on the speech line.
    EXPECT_TRUE(app->world().speech().line().empty());  // the keys typed nothing
}

TEST_F(MacroE2eTest, PaperdollMacrosTakeThePlayersOwnAndItsOwnMinimising) {
    world::CPlayer& me = app->world().world().player();
    auto* man = static_cast<world::CMobile*>(app->world().world().find(server->showMan()));
    ASSERT_NE(man, nullptr);
    // The other mobile's paperdoll opens last, in front of the player's.
    app->world().openPaperdoll(me, "Tam", false);
    app->world().openPaperdoll(*man, "Aldous", false);
    // Finds an open top-level paperdoll by its owner, skipping any that are closed.
    auto doll = [&](Serial s) -> windows::CPaperdollGump* {
        for (ui::CGump* g : app->gumps().topLevel())
            if (g->IsPaperdoll() && !g->closed() && g->owner == s) return static_cast<windows::CPaperdollGump*>(g);
        return nullptr;
    };
    // Counts the children that are visible, which for a paperdoll includes its buttons.
    auto buttonsShown = [](const ui::CGump& g) {
        int shown = 0;
        for (const ui::CGump* c : g.children()) shown += c->visible;
        return shown;
    };
    windows::CPaperdollGump* mine = doll(me.serial);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(doll(man->serial), nullptr);
    const int buttons = buttonsShown(*mine);
    ASSERT_GT(buttons, 0);

    // Only the player's paperdoll is minimised, even though the other one is in front.
    key(plat::key::F1 + 6, 65);  // Minimize
    EXPECT_TRUE(mine->minimised());
    EXPECT_EQ(buttonsShown(*mine), 0);  // as its own minimise button leaves it
    EXPECT_FALSE(doll(man->serial)->minimised());
    key(plat::key::F1 + 7, 66);  // Maximize
    EXPECT_FALSE(mine->minimised());
    EXPECT_EQ(buttonsShown(*mine), buttons);

    // Minimised by its own button, restored by the macro: its buttons come back.
    mine->setMinimised(true);
    key(plat::key::F1 + 7, 66);
    EXPECT_FALSE(mine->minimised());
    EXPECT_EQ(buttonsShown(*mine), buttons);

    // Close also acts only on the player's paperdoll.
    key(plat::key::F1 + 8, 67);  // Close
    EXPECT_EQ(doll(me.serial), nullptr);
    EXPECT_NE(doll(man->serial), nullptr);
}

}  // namespace
}  // namespace ks::test
