// The start screen: the town and the start location, and Create.

#include "screens/creation_screen_base.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/picture_gump.h"

namespace ks::screens {
namespace {

using ui::CInputControlGump;

// picture() subtracts kX and kY from its screen positions, so these are also the origin that the
// screen's child coordinates are measured from.
constexpr int kArt = 1300, kX = 119, kY = 113;
constexpr int kListArt = 1226;

class CStartScreen : public CCreationScreen {
public:
    explicit CStartScreen(CCharacterCreation& c) : CCreationScreen(c, CreationStep::Start, kArt, kX, kY) {}

    // Two selector boxes show the current town and location; their buttons open the lists, and
    // Create and Back lead on or back to Appearance.
    void build() override {
        town_ = box(224, 171, 180, 16, CInputControlGump::Selector, 0)->id();
        location_ = box(224, 247, 180, 16, CInputControlGump::Selector, 0)->id();
        button(253, 134, 1307, 1308, 0, [this] { openTowns(); });
        button(274, 208, 1310, 1311, 0, [this] { openLocations(); });
        // Create calls creation_.create() at once; this screen does not check that a town or
        // location was chosen.
        button(391, 281, 1304, 1305, 0, [this] { creation_.create(); });
        button(180, 281, 1301, 1302, 0, [this] { creation_.go(step_, CreationStep::Appearance); });
        picture(85, 121, 1261);
        picture(503, 116, 1262);
    }

    void refresh() override {
        // Both boxes show the stored text, not a list index, since choiceMade keeps the chosen
        // text.
        if (auto* b = input(town_)) b->setText(values().town);
        if (auto* b = input(location_)) b->setText(values().location);
    }

private:
    // dynamic_cast yields null when the id finds another kind of gump, and refresh() skips such
    // boxes.
    CInputControlGump* input(ui::GumpId id) const { return dynamic_cast<CInputControlGump*>(manager()->find(id)); }

    // The picture is sized to its art. Screen coordinates become relative ones, so the picture at
    // 85,121 lands at 85-119 = -34, 121-113 = 8.
    void picture(int gx, int gy, int art) {
        Size size = ui::ControlPainter(ui()).artSize(art);
        manager()->create<ui::CPictureGump>(this, ui(), gx - kX, gy - kY, size.width, size.height, 0, nullptr, art);
    }

    // Only towns that offeredTown accepts are listed, each under its index in the full town list.
    void openTowns() {
        std::vector<std::pair<int, std::string>> choices;
        const auto& towns = creation_.context().towns;
        for (size_t i = 0; i < towns.size(); ++i)
            if (offeredTown(towns[i])) choices.emplace_back(int(i), towns[i]);
        openList(input(town_), kListArt, choices);
    }

    void openLocations() {
        std::vector<std::pair<int, std::string>> choices;
        const auto& locations = creation_.context().locations;
        for (size_t i = 0; i < locations.size(); ++i)
            if (!locations[i].empty()) choices.emplace_back(int(i), locations[i]);
        openList(input(location_), kListArt, choices);
    }

    void choiceMade(CInputControlGump* box) override {
        // The chosen entry's text is what gets stored, so a town is remembered by name.
        if (box->id() == town_) values().town = box->text();
        if (box->id() == location_) values().location = box->text();
    }

    // kNoGump until build() makes the boxes.
    ui::GumpId town_ = ui::kNoGump, location_ = ui::kNoGump;
};

}  // namespace

std::unique_ptr<CCreationScreen> newStartScreen(CCharacterCreation& c) { return std::make_unique<CStartScreen>(c); }

}  // namespace ks::screens
