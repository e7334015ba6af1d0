#pragma once
// The message window: a text on a small or large background with one button.
// The button (or Enter while it has the focus) shows the window it covers
// again and closes it, or ends the client when the message is fatal. The
// "waiting" form, with a Cancel-style button, stands over a screen while a
// request is under way.

#include <string>
#include <string_view>

#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks::windows {

constexpr int kSmallMessageArt = 2070;
constexpr int kLargeMessageArt = 1140;
constexpr int kMaxMessageText = 255;

class CMessageGump : public ui::CGump {
public:
    // The large form always sits at (121, 102); a small form with x = -1 is
    // centred. The button is added by the opening functions below.
    CMessageGump(const ui::UiServices& services, int x, int y, std::string_view text, ui::GumpId showAgain,
                 bool large, bool fatal);

    void Destroy() override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightDown(int, int) override {}
    void OnRightUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnKey(int code) override;
    bool ClosesOnEscape() const override { return false; }

    // Replaces the text (cut to kMaxMessageText characters) and redraws it.
    void setText(std::string_view text);
    const std::string& text() const { return text_; }
    bool large() const { return large_; }
    bool fatal() const { return fatal_; }
    ui::GumpId showAgain() const { return showAgain_; }
    // The window that had the focus when this one opened (kNoGump for none).
    void rememberFocus(ui::GumpId id) { rememberedFocus_ = id; }

    // What the button and Enter do: show the covered window again, then
    // end the client (fatal) or close this window.
    void confirm();

private:
    void render();

    const ui::UiServices& services_;
    std::string text_;
    ui::GumpId showAgain_ = ui::kNoGump;
    ui::GumpId rememberedFocus_ = ui::kNoGump;
    bool large_ = false;
    bool fatal_ = false;
    bool grabbing_ = false;
};

// Whether a text is taller, wrapped, than the small form's text field.
bool needsLargeMessage(const ui::UiServices& services, std::string_view text);
// A centred message with the OK button, made the modal window.
ui::GumpId OpenMessage(ui::UiServices& services, ui::CGumpManager& gumps, std::string_view text,
                       ui::GumpId showAgain = ui::kNoGump, bool large = false, bool fatal = false);
// The waiting form at (x, y) (x = -1 centres), not modal.
ui::GumpId openWaiting(ui::UiServices& services, ui::CGumpManager& gumps, int x, int y, std::string_view text,
                       ui::GumpId showAgain, bool large);

}  // namespace ks::windows
