#pragma once
// The progress window: a short text over a bar filled to a percentage. The
// client keeps the newest one as its current progress window.

#include <string>
#include <string_view>

#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks::windows {

constexpr int kProgressArt = 2060;
constexpr int kMaxProgressText = 79;

class CProgressGump : public ui::CGump {
public:
    CProgressGump(const ui::UiServices& services, int x, int y, std::string_view text, int percent);

    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    bool ClosesOnEscape() const override { return false; }

    void SetPercent(int percent);
    void SetText(std::string_view text);
    int percent() const { return percent_; }
    const std::string& text() const { return text_; }
    // The right end (exclusive) of the filled part of the bar.
    int filledRight() const;

private:
    void render();

    const ui::UiServices& services_;
    std::string text_;
    int percent_ = 0;
    bool grabbing_ = false;
};

// Opens a progress window; it becomes the current one.
ui::GumpId openProgress(ui::CGumpManager& gumps, int x, int y, std::string_view text, int percent);
// The current progress window, or null once it has closed.
CProgressGump* currentProgress(ui::CGumpManager& gumps);

}  // namespace ks::windows
