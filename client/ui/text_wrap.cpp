// Word wrap: a text is cut into lines no wider than the wrap width, at the
// last space that fits or, in a word longer than the line, before the
// character that does not fit.

#include <string>

#include "ui/font_set.h"

namespace ks {

namespace {

// The index of the last character of the first line, or npos when the whole
// text fits. Breaks go before a space at index 2 or later; without one the
// line ends before the character that overflows. minLast keeps at least that
// many characters on a line so that every line takes a character of the text
// (a first character wider than the line still makes a line of its own).
size_t findBreak(const CFontSet& fonts, int font, std::string_view text, int wrapWidth, size_t minLast) {
    int width = 0;
    size_t beforeSpace = std::string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        width += fonts.charWidth(font, uint8_t(text[i]));
        if (width > wrapWidth) {
            size_t last = beforeSpace != std::string_view::npos ? beforeSpace : (i == 0 ? 0 : i - 1);
            return std::max(last, minLast);
        }
        if (text[i] == ' ' && i >= 2) beforeSpace = i - 1;
    }
    return std::string_view::npos;
}

// Continuation lines are indented by at most this many spaces.
constexpr int kMaxIndent = 16;

}  // namespace

template <typename LineFn>
int CFontSet::wrapLines(int font, std::string_view text, int wrapWidth, int indent, LineFn line) const {
    indent = std::clamp(indent, 0, kMaxIndent);
    std::string rest(clampText(text));
    size_t minLast = 0;  // the first line has no indent
    int top = 0;
    for (;;) {
        size_t last = findBreak(*this, font, rest, wrapWidth, minLast);
        if (last == std::string_view::npos || last + 1 >= rest.size()) break;
        std::string_view lineText = std::string_view(rest).substr(0, last + 1);
        top += line(lineText, top);
        size_t next = last + 1;
        if (rest[next] == ' ') ++next;
        rest.replace(0, next, size_t(indent), ' ');
        minLast = size_t(indent);
    }
    return top + line(std::string_view(rest), top);
}

TextExtent CFontSet::measureWrapped(int font, std::string_view text, int wrapWidth, int indent) const {
    TextExtent total;
    bool first = true;
    total.height = wrapLines(font, text, wrapWidth, indent, [&](std::string_view lineText, int) {
        TextExtent e = measure(font, lineText);
        total.width = std::max(total.width, e.width);
        if (first) total.baseline = e.baseline;
        first = false;
        return e.height;
    });
    return total;
}

std::vector<std::string> CFontSet::wrappedLines(int font, std::string_view text, int wrapWidth, int indent) const {
    std::vector<std::string> lines;
    wrapLines(font, text, wrapWidth, indent, [&](std::string_view lineText, int) {
        lines.emplace_back(lineText);
        return 0;
    });
    return lines;
}

int CFontSet::drawWrapped(int x, int y, int font, Hue hue, std::string_view text, int wrapWidth,
                          const Surface& target, int indent) {
    if (!hasFont(font)) {
        reportMissing();
        return 0;
    }
    return wrapLines(font, text, wrapWidth, indent, [&](std::string_view lineText, int top) {
        TextExtent e = measure(font, lineText);
        drawLine(x, y + top + e.baseline, font, hue, lineText, target);
        return e.height;
    });
}

}  // namespace ks
