#pragma once
// CInputControlGump: a text field, a number field or a selector (a field
// whose press asks its owner to open a drop-down list). It draws its
// background art, its text from the first visible character and, while it
// has the keyboard, the caret "_". A field in mobile picker mode arms a
// target on a double click and takes the serial of the mobile picked.

#include <cstdint>
#include <string>

#include "ui/click_tracker.h"
#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {

class CInputControlGump : public CGump, private ClickListener {
public:
    enum Mode : uint8_t { Text = 0, Number = 1, Selector = 2 };
    static constexpr int kLeftMargin = 3;
    static constexpr int kTopMargin = 2;
    static constexpr int kDropMarkArt = 5009;

    // With art: as high as the art plus one; a non-zero width replaces the
    // art's and draws the art as a three-piece bar.
    CInputControlGump(const UiServices& services, int x, int y, int art, int disabledArt, Mode mode, int limit,
                      int font, Hue hue, bool editable, bool centred, int width = 0);
    // Without art (no background): width x height.
    CInputControlGump(int x, int y, int width, int height, Mode mode, int limit, int font, Hue hue, bool editable,
                      bool centred, bool threePiece);

    void Destroy() override;
    void OnLinked() override { redraw(); }
    void Draw(const ScreenPiece& piece) override;
    bool HitTest(int x, int y) override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnHoverTick() override;
    void OnKey(int code) override;
    void OnFocusLost() override { redraw(); }
    void OnFocusGained() override { redraw(); }
    bool IsInputControl() const override { return true; }

    // --- value -------------------------------------------------------------
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    int64_t number() const { return number_; }
    void setNumber(int64_t n);
    // A list's choice: the value and its text.
    void setChoice(int64_t value, const std::string& text);
    Mode mode() const { return mode_; }
    int limit() const { return limit_; }
    int caret() const { return caret_; }
    int firstVisible() const { return firstVisible_; }
    Hue hue() const { return hue_; }
    int font() const { return font_; }
    void setHue(Hue h);

    // --- look and behaviour ------------------------------------------------
    void setDisabled(bool d);
    bool disabled() const { return disabled_; }
    void setPassword(bool on) { password_ = on, redraw(); }
    void setFitToWidth(bool on) { fitToWidth_ = on; }
    void setMultiLine(bool on) { multiLine_ = on, redraw(); }
    void setMobilePicker(bool on) { mobilePicker_ = on; }
    // Set by the owner to mark the field (drawn with the highlighted art).
    void setHighlighted(bool on);
    void setExtraArts(int emptyArt, int hoverArt, int highlightedArt);
    bool showsCaret() const;
    // The edit list holding this field as one of its lines: a press gives the
    // keyboard to the list, and the caret shows while the list has it and
    // this line is its selected one.
    void setListEntry(GumpId list) { listEntry_ = list; }
    void setSelectedLine(bool on) { selectedLine_ = on, redraw(); }
    // The drop-down list or choice list opened for this field, closed with it.
    void setOpenList(GumpId list) { openList_ = list; }
    GumpId openList() const { return openList_; }
    // The target request armed by the mobile picker, or 0.
    uint32_t targetToken() const { return targetToken_; }

    // Renders the field into its bitmap.
    void redraw();

private:
    CInputControlGump(int x, int y, int w, int h, Mode mode, int limit, int font, Hue hue, bool editable,
                      bool centred);
    void onSingleClick(int, int) override {}
    void onDoubleClick(int x, int y) override;
    void onDragStart(int, int) override {}
    // The text as shown: the number in decimal, or one '*' per character.
    std::string shownText() const;
    int backgroundArt() const;
    int textLeft(const std::string& shown) const;
    // Backspace (or Delete); true when something changed.
    bool erase(bool del);
    bool insert(int ch);
    bool fits(const std::string& shown) const;
    void keepCaretVisible();
    int wrapWidth() const { return width - 2 * kLeftMargin; }
    // The caret's place in a multi-line field: the line top and its x.
    void wrappedCaret(const std::string& shown, int& cx, int& cy) const;
    int wrappedIndexAt(const std::string& shown, int px, int py) const;
    void picked(const TargetPick& pick);

    std::string text_;
    int64_t number_ = 0;
    Mode mode_;
    int limit_;
    int caret_ = 0;
    int firstVisible_ = 0;
    uint16_t font_;
    Hue hue_;
    int disabledArt_ = 0, emptyArt_ = 0, hoverArt_ = 0, highlightedArt_ = 0;
    bool editable_, disabled_ = false, password_ = false, centred_, threePiece_ = false, noBackground_ = false,
                    multiLine_ = false, fitToWidth_ = false, mobilePicker_ = false, hovered_ = false,
                    highlighted_ = false;
    ClickTracker clicks_;
    GumpId listEntry_ = kNoGump;
    bool selectedLine_ = false;
    GumpId openList_ = kNoGump;
    uint32_t targetToken_ = 0;
};

}  // namespace ks::ui
