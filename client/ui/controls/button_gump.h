#pragma once
// CButtonGump: a push, toggle or repeat button drawn from gump art, from two
// prepared bars with a label (a text button), or not drawn at all (an area
// of its owner's picture that acts as a button).

#include <functional>
#include <memory>
#include <string>

#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {

class CButtonGump;
// Called with the owner and the button when the button acts.
using ButtonCallback = std::function<void(CGump* owner, CButtonGump& button)>;

class CButtonGump : public CGump {
public:
    enum Mode { Push = 0, Toggle = 1, Repeat = 2 };
    // Ticks a held repeat button waits after acting on the press.
    static constexpr int kRepeatDelay = 5;

    // From gump art: the size is the normal art's, or the pressed art's when
    // there is no normal art (0 for none).
    CButtonGump(const UiServices& services, int x, int y, Mode mode, int frame, ButtonCallback callback,
                int normalArt, int pressedArt, int shownState = 0);
    // A text button w pixels wide: the three-piece bars of the normal and the
    // pressed art with the label centred on each.
    CButtonGump(const UiServices& services, int x, int y, int w, Mode mode, int frame, ButtonCallback callback,
                int normalArt, int pressedArt, const std::string& label, int shownState = 0);
    // An area of the owner (corners inclusive) with no art.
    static std::unique_ptr<CButtonGump> area(int left, int top, int right, int bottom, Mode mode, int frame,
                                             ButtonCallback callback, int shownState = 0);

    void Draw(const ScreenPiece& piece) override;
    bool HitTest(int x, int y) override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightDown(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnHoverTick() override;
    bool IsButton() const override { return true; }
    int shownState() const override { return shownState_; }

    Mode mode() const { return mode_; }
    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }
    // Toggle buttons: frame 1 is on.
    bool on() const { return currentFrame == 1; }
    void setDisabled(bool d);
    bool disabled() const { return disabled_; }
    // Activation writes value into the owner's result.
    void setStoredValue(int value) {
        storedValue_ = value;
        store_ = true;
    }
    void setHoverArt(int art) { hoverArt_ = art; }
    void setArts(int normalArt, int pressedArt);
    int repeatCountdown() const { return countdown_; }

private:
    CButtonGump(int x, int y, int w, int h, Mode mode, int frame, ButtonCallback callback, int shownState);
    // Stores the value and runs the callback.
    void act();
    CGump* owner() const { return parent(); }

    Mode mode_;
    int countdown_ = 0;
    int storedValue_ = 0;
    int pressedArt_ = 0;
    int hoverArt_ = 0;
    bool store_ = false;
    bool disabled_ = false;
    int shownState_ = 0;
    bool ownFrames_ = false;
    bool hovered_ = false;
    ButtonCallback callback_;
    bool pressed_ = false;
};

// Passes a right press or release at a control's local point to its owner,
// at the owner's local point.
void passRightDown(CGump& control, int x, int y);
void passRightUp(CGump& control, int x, int y);

}  // namespace ks::ui
