#pragma once
// CToggleControlGump: a check box with a label beside it. The label is
// rendered once into the control's bitmap; the box is drawn from the art of
// its state (checked or not; disabled, hovered).

#include <string>

#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {

class CToggleControlGump : public CGump {
public:
    CToggleControlGump(const UiServices& services, int x, int y, int uncheckedArt, int checkedArt, int font, Hue hue,
                       const std::string& label, bool checked, int disabledUncheckedArt = 0,
                       int disabledCheckedArt = 0);

    void Draw(const ScreenPiece& piece) override;
    bool HitTest(int x, int y) override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    bool IsToggleControl() const override { return true; }

    bool checked() const { return checked_; }
    void setChecked(bool c);
    bool disabled() const { return disabled_; }
    void setDisabled(bool d);
    void setHoverArts(int unchecked, int checked);
    // The art the box shows now.
    int boxArt() const;

private:
    int unchecked_, checkedArt_, disabledUnchecked_, disabledChecked_;
    int hoverUnchecked_ = 0, hoverChecked_ = 0;
    bool checked_;
    bool disabled_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace ks::ui
