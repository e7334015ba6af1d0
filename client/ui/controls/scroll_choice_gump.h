#pragma once
// CScrollChoiceGump: a pop-up list of up to 100 named choices on a picture
// with a text area, a thumb and two scroll areas. A press on a name gives it
// to the target field (on the next tick); the owner hears OnChoice when the
// list closes, with or without a choice.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {

class CGumpManager;
class CInputControlGump;
class CThumbGump;

class CScrollChoiceGump : public CGump {
public:
    static constexpr size_t kMaxChoices = 100;
    static constexpr size_t kMaxName = 79;
    static constexpr int kFont = 5;
    static constexpr int kThumbArt = 1227;

    // Opens the list centred on the screen on art 1226 or 1228 (any other art
    // takes the layout of 1226), clearing the modal slot.
    static CScrollChoiceGump* open(CGumpManager& manager, CGump* owner, CInputControlGump* target, int art);
    CScrollChoiceGump(const UiServices& services, CGump* owner, CInputControlGump* target, int art);

    // Choices past the 100th are ignored.
    void addChoice(int64_t value, const std::string& name);

    void Destroy() override;
    bool HitTest(int x, int y) override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnThumbMove(int position, int range, CGump* thumb) override;
    void Update() override;

    struct Choice {
        int64_t value = 0;
        std::string name;
    };
    const std::vector<Choice>& choices() const { return choices_; }
    int firstVisible() const { return firstVisible_; }
    int hovered() const { return hovered_; }
    const ClipRect& textArea() const { return textArea_; }
    // The choice at a local point, or -1 outside the text area or past the last.
    int choiceAt(int x, int y) const;
    void scrollBy(int rows);
    void redraw();

private:
    void close();

    const UiServices& services_;
    int art_;
    std::vector<Choice> choices_;
    int firstVisible_ = 0;
    int hovered_ = -1;
    ClipRect textArea_;
    GumpId owner_ = kNoGump, target_ = kNoGump, thumb_ = kNoGump;
    bool pressPending_ = false;
    int pressX_ = 0, pressY_ = 0;
};

}  // namespace ks::ui
