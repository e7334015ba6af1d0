#pragma once
// The hue picker: a grid of 20 x 10 swatches, a brightness slider choosing
// which of five neighbouring hues each swatch stands for, and a preview. The
// server's picker answers with the chosen hue whenever it closes; a local
// picker hands its choice to its owner unless it was cancelled.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/gump.h"
#include "ui/gump_manager.h"

namespace ks::ui {
class CButtonGump;
class CThumbGump;
}  // namespace ks::ui

namespace ks::windows {

constexpr int kHueGridLeft = 18, kHueGridTop = 12, kHueGridRight = 177, kHueGridBottom = 91;
constexpr int kMaxBrightness = 4;
// The hues the grid can show: 2 (row 0, column 0 at brightness 0) to 1001.
constexpr int kFirstGridHue = 2, kLastGridHue = 1001;

class CHueGump : public ui::CGump {
public:
    // A server picker (serial, returned value, preview graphic) at (170, 170).
    CHueGump(const ui::UiServices& services, Serial serial, uint16_t returnValue, Graphic preview);
    // A local picker at (x, y) with a sample text; chosen gets the selection
    // when it closes without being cancelled.
    CHueGump(const ui::UiServices& services, int x, int y, std::string_view sampleText, uint16_t hue,
             std::function<void(uint16_t hue)> chosen);

    bool IsHue() const override { return true; }
    void Destroy() override;
    void OnLeftDown(int x, int y) override;
    void OnLeftUp(int x, int y) override;
    void OnRightUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnThumbMove(int position, int range, ui::CGump* thumb) override;
    void OnThumbRelease(int position, int range, ui::CGump* thumb) override;

    // Adds the slider, the brightness buttons and OK (the opening functions call it).
    void addControls();
    uint16_t hue() const { return hue_; }
    int brightness() const { return brightness_; }
    bool serverPicker() const { return server_; }
    const std::string& sampleText() const { return sample_; }
    // Lowers (-1) or raises (+1) the brightness and the hue with it.
    void stepBrightness(int step);
    void close();

private:
    void setBrightness(int b);
    void render();
    bool inGrid(int x, int y) const;
    void selectAt(int x, int y);

    const ui::UiServices& services_;
    bool server_ = false;
    Serial serial_ = kNoSerial;
    uint16_t returnValue_ = 0;
    Graphic preview_ = 0;
    std::string sample_;
    std::function<void(uint16_t)> chosen_;
    uint16_t hue_ = 3;
    int brightness_ = 1;
    bool cancelled_ = false;
    bool grabbing_ = false, grabInGrid_ = false;
    ui::GumpId thumb_ = ui::kNoGump, left_ = ui::kNoGump, right_ = ui::kNoGump;
};

ui::GumpId openServerHuePicker(ui::CGumpManager& gumps, Serial serial, uint16_t returnValue, Graphic preview);
// One local picker per sample text: asking again brings the open one to front.
ui::GumpId openLocalHuePicker(ui::CGumpManager& gumps, int x, int y, std::string_view sampleText, uint16_t hue,
                              std::function<void(uint16_t hue)> chosen);

}  // namespace ks::windows
