#pragma once
// CEditListGump: a scrolling list of editable lines, each an input field.
// An editable list ends with a "(new)" line: text typed there and entered
// becomes a line of its own. A press selects a line (drawn in hue 88) and
// gives the list the keyboard: Delete removes the selected line, other keys
// edit it, and Enter on a line left empty removes it.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {

class CGumpManager;
class CInputControlGump;

class CEditListGump : public CGump {
public:
    static constexpr int kLineArt = 5031;
    static constexpr int kDisabledLineArt = 5037;
    static constexpr int kSeparatorArt = 5038;
    static constexpr int kButtonArt = 5002;
    static constexpr int kMoreBelowArt = 5209;
    static constexpr int kLineFont = 1;
    static constexpr int kDefaultLineLimit = 29;
    static constexpr int kLineLeft = 10;
    static constexpr int kFirstLineTop = 8;
    static constexpr const char* kNewLineText = "(new)";

    // Creates the list with its scroll buttons (and its "(new)" line when
    // editable) as a child of parent.
    static CEditListGump* create(CGumpManager& manager, CGump* parent, int x, int y, int width, int height, int art,
                                 int maxLines, int lineLimit = kDefaultLineLimit, bool editable = true);
    CEditListGump(const UiServices& services, int x, int y, int width, int height, int art, int maxLines,
                  int lineLimit, bool editable);

    // Adds a line before the "(new)" line; refused past the maximum.
    bool addLine(const std::string& text, int64_t value);
    void deleteLine(int index);

    void Draw(const ScreenPiece& piece) override;
    // Without art of its own the list takes presses over its whole rectangle.
    bool HitTest(int x, int y) override;
    void OnKey(int code) override;
    void OnEnter() override;
    void OnControlPress(CGump* control) override;
    // A line's text changed: the list's owner hears of it.
    void OnControlChange(CGump*) override { changed(); }
    void OnFocusLost() override;
    void OnRightUp(int x, int y) override;
    bool IsEditList() const override { return true; }

    // Lines in order, the "(new)" line last when there is one.
    int lineCount() const { return int(lines_.size()); }
    CInputControlGump* lineControl(int index) const;
    int64_t lineValue(int index) const { return lines_[size_t(index)].value; }
    bool isNewLine(int index) const { return lines_[size_t(index)].isNew; }
    int selected() const { return selected_; }
    int firstVisible() const { return firstVisible_; }
    int lineHeight() const { return lineHeight_; }
    void select(int index);
    void scrollBy(int lines);

private:
    struct Line {
        GumpId control = kNoGump;
        int64_t value = 0;
        bool isNew = false;
    };
    // Creates a line's field at index (the lines after it move down).
    bool insertLine(int index, const std::string& text, int64_t value, bool isNew);
    int indexOf(const CGump* control) const;
    void layout();
    int visibleLines() const;
    void changed();

    const UiServices& services_;
    std::vector<Line> lines_;
    int selected_ = -1;
    Hue savedHue_ = 0;
    int maxLines_;
    int lineLimit_;
    int firstVisible_ = 0;
    int lineHeight_;
    bool editable_;
    GumpId up_ = kNoGump, down_ = kNoGump;
};

}  // namespace ks::ui
