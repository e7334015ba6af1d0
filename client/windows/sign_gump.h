#pragma once
// The sign: a gump art picture with the server's text written in it, one
// window per object. Dragged by the picture, closed by a right click or Escape.

#include <string>
#include <string_view>

#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks::windows {

constexpr size_t kMaxSignText = 1024;

class CSignGump : public ui::CGump {
public:
    CSignGump(const ui::UiServices& services, Serial object, int art, std::string_view text);

    bool IsSign() const override { return true; }
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;

    int art() const { return art_; }
    const std::string& text() const { return text_; }

private:
    int art_ = 0;
    std::string text_;
    bool grabbing_ = false;
};

// Opens a sign at (100, 100) for an object (kNoSerial for none). Nothing
// opens when the object is known and already has its sign open.
ui::GumpId openSign(ui::CGumpManager& gumps, Serial object, bool objectKnown, int art, std::string_view text);

}  // namespace ks::windows
