/*
 * Connects the speech input line to the keyboard, the fonts, the network and the on-screen input
 * box. Keys and characters reach the line only while the player is in the world. The line calls
 * back into this object to measure text, send speech, run commands and redraw itself. The
 * constructor loads the obscenity and ignore lists and the colours of the default character.
 * Friend-list messages reach the friend lists once registerHandlers has been called.
 */
#include "shell/speech_wiring.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "net/builders.h"
#include "net/message_ids.h"
#include "platform/keys.h"
#include "shell/client_world.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"

namespace ks {

namespace {

// While the line holds text, onKeyDown claims these eight keys so they do not walk the player.
bool isWalkKey(int key) {
    namespace k = plat::key;
    return key == k::Up || key == k::Down || key == k::Left || key == k::Right || key == k::Prior ||
           key == k::Next || key == k::Home || key == k::End;
}

}  // namespace

SpeechWiring::SpeechWiring(ClientApp& app, CGameState& state, ClientWorld& world)
    : app_(app), state_(state), world_(world) {
    obscenity_.load(state.installPath("obscene.lst"));
    ignore_.load(state.installPath("ignore.lst"));
    takeCharacterColours();
    // Friend notices appear as system text in the line's font.
    friends_.systemText = [this](const std::string& text) { app_.showSystemText(text, 0, kLineFont); };
}

void SpeechWiring::takeCharacterColours() {
    // A default character outside the slot range is clamped, so a setting of −1 reads slot 0
    // instead of indexing before the arrays.
    int slot = std::clamp(state_.settings.defaultChar, 0, int(kCharacterSlots) - 1);
    colours_.speechHue = state_.settings.chatColours.speech[size_t(slot)];
    colours_.emoteHue = state_.settings.chatColours.emote[size_t(slot)];
}

void SpeechWiring::registerHandlers(CDispatcher& dispatcher) {
    dispatcher.setHandler(msg::FriendLists, [this](ByteReader& m) { friends_.onLists(m); });
    dispatcher.setHandler(msg::FriendOnline, [this](ByteReader& m) { friends_.onFriendOnline(m); });
}

bool SpeechWiring::onKeyDown(const plat::Event& e) {
    // The line has the keyboard only while no window holds the focus.
    if (!state_.inWorld || app_.gumps().focused()) return false;
    // Ctrl+Q without Alt hands over to recall, and recall's result decides whether the key counts
    // as handled.
    if (e.ctrl && !e.alt && e.key == 'Q') return line_.recall();
    // The walking keys walk only while the line is empty.
    return isWalkKey(e.key) && !line_.empty();
}

bool SpeechWiring::onChar(const plat::Event& e) {
    // Unlike onKeyDown, this method makes no focus check. Any character up to 255, control
    // characters included, goes to the line as a byte and counts as handled.
    if (!state_.inWorld || e.ch > 255) return false;
    line_.onChar(uint8_t(e.ch));
    return true;
}

bool SpeechWiring::canDraw(uint8_t ch) {
    CFontSet* fonts = app_.gumps().services().fonts;
    // With no font set loaded, every byte counts as drawable and every width is zero.
    return !fonts || fonts->hasGlyph(kLineFont, ch);
}

int SpeechWiring::widthOf(std::string_view text) {
    CFontSet* fonts = app_.gumps().services().fonts;
    return fonts ? fonts->measure(kLineFont, text).width : 0;
}

void SpeechWiring::speak(const std::string& text, int mode) {
    world_.send(speech::speechMessage(text, mode, colours_));
}

void SpeechWiring::runCommand(const std::string& line) {
    speech::ParsedCommand c = speech::parseCommand(line);
    world::CPlayer& player = world_.world().player();
    switch (c.code) {
    case speech::Where: {
        // No region name is kept: the place part stays empty.
        char text[96];
        std::snprintf(text, sizeof text, "You are at: %d %d %d in %s.", int(player.x), int(player.y),
                      int(player.z), "");
        app_.showSystemText(text);
        break;
    }
    case speech::Action:
        world_.send(buildTextCommand(0xC7, c.argument));
        break;
    case speech::HelpMe:
        if (world_.connected()) world_.send(buildHelpRequest());
        break;
    case speech::Version:
        app_.showSystemText(std::string("KS Version ") + kVersionText + ".", 0, kLineFont);
        break;
    case speech::Animate: {
        world::AnimationRequest a;
        a.serial = player.serial;
        // The argument is read as decimal and clamped to 0..65535. Text that is not a number reads
        // as 0, so "abc" starts action 0.
        a.action = uint16_t(std::clamp(std::strtol(c.argument.c_str(), nullptr, 10), 0L, 0xFFFFL));
        a.frameCount = 20;
        a.repeatCount = 1;
        world_.world().animations().start(player, a);
        break;
    }
    default:
        break;  // who, query, fullscreen: recognised, nothing to do
    }
}

void SpeechWiring::lineChanged() {
    ui::CInputGump* input = world_.texts().inputLine();
    if (!input) return;
    Hue hue = colours_.speechHue;
    uint16_t font = colours_.speechFont;
    // Emote mode changes both the hue and the font, while command mode changes only the hue and
    // keeps the current font.
    if (line_.mode() == speech::Emote) hue = colours_.emoteHue, font = colours_.emoteFont;
    if (line_.mode() == speech::Command) hue = kCommandHue;
    // The cursor underscore is added only to the shown text, never to the line's own text.
    input->setText(line_.text() + (cursorShown_ ? "_" : ""), hue, font);
}

void SpeechWiring::filter(std::string& text) {
    // The text is changed in place.
    if (state_.settings.obscenityFilter) obscenity_.filter(text);
}

}  // namespace ks
