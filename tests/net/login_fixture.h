/*
 * Test doubles for the login sequence. RecordingHost and RecordingScreens implement the host and
 * screen interfaces by saving each call's arguments in public vectors, strings or counters, so a
 * test drives CLogin and then inspects what it asked for. RecordingHost::random() returns whatever
 * the test stored in nextRandom, which lets a test fix which entry a random choice picks.
 */
#pragma once
// A client network stack (session, dispatcher, login sequence) with a
// recording host and optional recording screens.

#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "net/login.h"
#include "platform/clock.h"

namespace ks::test {

class RecordingHost : public LoginHost {
public:
    void setTitle(std::string_view text) override { titles.emplace_back(text); }
    void clearInWorld() override { ++inWorldCleared; }
    void writeSetting(std::string_view key, std::string_view value) override {
        settingsWritten.emplace_back(std::string(key), std::string(value));
    }
    void showMessage(const LoginMessage& m) override { messages.push_back(m); }
    void seedRandom(uint32_t seed) override { seeded = seed; }
    uint32_t random() override { return nextRandom; }

    // Returns the value of the last write to key, because each later match overwrites v; it
    // returns an empty string when the key was never written.
    std::string setting(const std::string& key) const {
        std::string v;
        for (const auto& [k, val] : settingsWritten)
            if (k == key) v = val;
        return v;
    }

    std::vector<std::string> titles;
    int inWorldCleared = 0;
    std::vector<std::pair<std::string, std::string>> settingsWritten;
    std::vector<LoginMessage> messages;
    uint32_t seeded = 0;
    uint32_t nextRandom = 0;
};

class RecordingScreens : public LoginScreens {
public:
    void openWaiting(std::string_view text, LoginScreen) override { waiting = std::string(text); }
    void closeWaiting() override { waiting.clear(); }
    // True from the first showCharacterList call until destroySelectionScreen; updateCharacterList
    // leaves it unchanged.
    bool hasSelectionScreen() const override { return selection; }
    void showCharacterList(const CharacterSlots& s) override {
        selection = true;
        shown = s;
        ++lists;
    }
    void updateCharacterList(const CharacterSlots& s) override {
        shown = s;
        ++updates;
    }
    void removeRowOfSlot(int slot) override { removedSlots.push_back(slot); }
    void destroySelectionScreen() override { selection = false; }
    void showMainMenu() override { ++mainMenus; }

    std::string waiting;
    bool selection = false;
    CharacterSlots shown;
    int lists = 0;
    int updates = 0;
    int mainMenus = 0;
    std::vector<int> removedSlots;
};

}  // namespace ks::test
