/*
 * Appends journal entries measured once, dropping and counting the oldest at the entry limit.
 */
#include "ui/journal.h"

#include "ui/font_set.h"

namespace ks {

void CJournal::add(std::string_view text, Hue hue) {
    if (entries_.size() >= kMaxEntries) {
        entries_.pop_front();
        ++removed_;
    }
    text = clampText(text);
    TextExtent e = fonts_.measure(kFont, text);
    // The ascent is stored as the baseline plus one.
    entries_.push_back(JournalEntry{std::string(text), hue, e.height, e.baseline + 1});
}

}  // namespace ks
