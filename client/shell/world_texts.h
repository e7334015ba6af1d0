#pragma once
// The shell's side of the texts over heads: where each speaker stands on the
// screen (a mobile's drawn bounds in the world view, an item in a container
// at its place in the container's window, a label at the last press in the
// world view), the texts themselves, the speech input line and the journal
// window's registration.

#include <optional>

#include "render/world_view.h"
#include "ui/bark_gump.h"
#include "ui/input_gump.h"
#include "world/world.h"

namespace ks {

class WorldTexts final : public ui::BarkAnchors {
public:
    // Texts "spoken" by this serial stand at the last press in the world view
    // (labels of scenery, which has no serial of its own).
    static constexpr Serial kPressPoint = 0;
    // Texts of this serial stand at a point of a window (the paperdoll's guide text).
    static constexpr Serial kWindowPoint = 0xFFFFFFFE;
    // Texts of this serial stand centred on a point of the screen.
    static constexpr Serial kScreenPoint = 0xFFFFFFFD;

    WorldTexts(ui::CGumpManager& gumps, world::CWorld& world, const render::WorldView& view);

    std::optional<ui::BarkAnchor> anchorOf(Serial speaker, bool label) override;

    ui::CBarkTexts& barks() { return barks_; }
    // The speech input line (made at start-up; null once closed).
    ui::CInputGump* inputLine();
    // Each drawn frame: texts follow their speakers, and the frame counter
    // of the input line moves on when it is shown.
    void frame();
    // A text over a screen point of a window: it moves and closes with it.
    void showOverWindow(ui::GumpId window, int x, int y, std::string_view text, Hue hue, uint16_t font);
    // A text without speaker with its centre at screen point (x, y).
    ui::CBarkGump* showCentred(int x, int y, std::string_view text, Hue hue, uint16_t font);

private:
    ui::CGumpManager& gumps_;
    world::CWorld& world_;
    const render::WorldView& view_;
    ui::CBarkTexts barks_;
    ui::GumpId input_ = ui::kNoGump;
    ui::BarkAnchor windowPoint_;
    ui::BarkAnchor screenPoint_;
};

}  // namespace ks
