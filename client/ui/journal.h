#pragma once
// The journal: the last 100 texts shown, oldest first, each measured once in
// the journal's font so that its window can scroll without measuring again.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "common/types.h"

namespace ks {

class CFontSet;

struct JournalEntry {
    std::string text;  // at most kMaxTextLength characters
    Hue hue = 0;
    int height = 0;  // of the text measured in the journal font
    int ascent = 0;
};

class CJournal {
public:
    static constexpr size_t kMaxEntries = 100;
    static constexpr int kFont = 3;

    explicit CJournal(const CFontSet& fonts) : fonts_(fonts) {}

    // Appends a text; when the journal is full the oldest entry goes first.
    void add(std::string_view text, Hue hue);

    const std::deque<JournalEntry>& entries() const { return entries_; }
    // How many entries have been removed from the front since the start, so
    // that a window remembering an entry by number can tell it is gone.
    uint64_t removed() const { return removed_; }

private:
    const CFontSet& fonts_;
    std::deque<JournalEntry> entries_;
    uint64_t removed_ = 0;
};

}  // namespace ks
