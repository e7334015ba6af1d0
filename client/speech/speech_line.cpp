/*
 * Edits the speech line one typed character at a time and hands finished lines to the host. Based
 * on the character and the current text, onChar changes the mode, edits the text or sends the
 * line. recall and paste feed the same state, and each visible change is reported through
 * lineChanged.
 */
#include "speech/speech_line.h"

namespace ks::speech {

int modeOfPrefix(char ch) {
    switch (ch) {
    case '\'': return Say;
    case '/': return Broadcast;
    case ':': return Emote;
    case 't': return Tell;
    case '"': return Talk;
    default: return -1;
    }
}

void CSpeechLine::onChar(uint8_t ch) {
    if (dropNext_) {
        dropNext_ = false;
        return;
    }
    if (ch == 8) {
        // An empty line is back in Say, also when only its mode was typed (".").
        if (text_.empty() && mode_ == Say) return;
        if (!text_.empty()) text_.pop_back();
        if (text_.empty()) mode_ = Say;
    } else if (ch == 13 || ch == 10) {
        if (text_.empty()) return;
        enter();
    } else if (ch == ' ' && text_.size() == 1 && modeOfPrefix(text_[0]) >= 0) {
        mode_ = modeOfPrefix(text_[0]);
        text_.clear();
    } else if (ch == '.' && text_.empty()) {
        mode_ = Command;
    } else if ((ch == '+' || ch == '-') && swallow_ > 0) {
        --swallow_;
        return;
    } else {
        if (ch < 32 || !host_.canDraw(ch)) return;
        append(ch);
    }
    host_.lineChanged();
}

void CSpeechLine::append(uint8_t ch) {
    // The width is measured before the character is added.
    if (text_.size() >= kMaxLength || host_.widthOf(text_) >= kMaxWidth) return;
    text_ += char(ch);
}

void CSpeechLine::enter() {
    std::string line = std::move(text_);
    text_.clear();
    previous_ = line;
    previousMode_ = mode_;
    if (mode_ == Command)
        host_.runCommand(line);
    else
        host_.speak(line, mode_);
}

bool CSpeechLine::recall() {
    text_ = previous_;
    mode_ = previousMode_;
    // The same key press also arrives as a character, and dropNext_ makes onChar swallow it.
    dropNext_ = true;
    host_.lineChanged();
    return true;
}

void CSpeechLine::paste(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxPaste));
    for (char c : text) {
        if (c == '\r' || c == '\n') break;
        onChar(uint8_t(c));
    }
}

}  // namespace ks::speech
