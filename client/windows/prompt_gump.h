#pragma once
// The text entry prompt: a bar at the pointer with one text field. Enter
// sends the text back under the prompt's serial; any other way of closing
// sends nothing.

#include <string>
#include <string_view>

#include "ui/click_tracker.h"
#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks::ui {
class CInputControlGump;
}

namespace ks::windows {

constexpr int kPromptBarArt = 21;
constexpr int kPromptSheetArt = 8;
constexpr size_t kMaxPromptText = 127;
constexpr int kPromptFieldLimit = 30;

class CPromptGump : public ui::CGump, private ui::ClickListener {
public:
    CPromptGump(const ui::UiServices& services, Serial serial, std::string_view text);

    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnEnter() override;
    void OnEscape() override;

    Serial serial() const { return serial_; }
    const std::string& promptText() const { return text_; }
    void setField(ui::CInputControlGump* field) { field_ = field; }
    ui::CInputControlGump* field() const { return field_; }

private:
    void onSingleClick(int, int) override {}
    void onDoubleClick(int, int) override {}
    void onDragStart(int x, int y) override;

    const ui::UiServices& services_;
    Serial serial_;
    std::string text_;
    ui::CInputControlGump* field_ = nullptr;  // a child: lives exactly as long as this window
    ui::ClickTracker clicks_;
    bool dragging_ = false;
};

// Opens a prompt centred on the pointer with the keyboard in its field.
ui::GumpId openPrompt(ui::CGumpManager& gumps, Serial serial, std::string_view text);

}  // namespace ks::windows
