// The appearance screen: sex, hair and beard styles, the skin, hair and
// beard colours, and a preview of the figure redrawn after every change.

#include "data/hues.h"
#include "screens/creation_screen_base.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/picture_gump.h"

namespace ks::screens {
namespace {

using ui::CButtonGump;
using ui::CInputControlGump;
using ui::CThumbGump;

constexpr int kArt = 1260, kX = 108, kY = 0;
// The preview: its top-left in main-window points and its size.
constexpr int kPreviewX = 232, kPreviewY = -40, kPreviewW = 180, kPreviewH = 300;
// The figure pictures start at their top edge; they are lowered so the head
// shows below the top of the screen.
constexpr int kFigureTop = 40;
constexpr int kPlinthArt = 1263, kPlinthX = 285, kPlinthY = 221;
constexpr int kBodyArt = 12, kMaleHairArt = 50700, kFemaleHairArt = 60700, kBeardArt = 50799;
constexpr int kStyleListArt = 1226;

// Names for the six sliders, used as indexes into kSliders and sliders_.
enum Slider { SkinGroup, SkinShade, HairGroup, HairShade, BeardGroup, BeardShade, SliderCount };
struct SliderPlace {
    int start, end, y;
};
// Each slider's track runs from start to end across, at height y, in main-window points.
constexpr SliderPlace kSliders[SliderCount] = {
    {267, 359, 270}, {262, 364, 290}, {154, 256, 251}, {159, 251, 271}, {370, 473, 251}, {376, 467, 271},
};

class CAppearanceScreen : public CCreationScreen {
public:
    explicit CAppearanceScreen(CCharacterCreation& c) : CCreationScreen(c, CreationStep::Appearance, kArt, kX, kY) {}

    // Makes the sex button, the hair and beard selector boxes with their list buttons, and the six
    // sliders. Then come a button to the start step, one to the skills step, two side pictures and
    // the preview. It keeps the ids of the controls that refresh and the handlers reach again.
    void build() override {
        button(284, 200, 1271, 1272, 1273, [this] { setSex(values().sex == 0 ? 1 : 0); });
        hairBox_ = box(154, 230, 106, 14, CInputControlGump::Selector, 0)->id();
        button(160, 204, 1274, 1275, 1276, [this] { openStyles(hairBox_, kHairStyles); });
        beardBox_ = box(368, 230, 106, 14, CInputControlGump::Selector, 0)->id();
        beardButton_ = button(374, 204, 1277, 1278, 1279, [this] { openStyles(beardBox_, kBeardStyles); })->id();
        for (int i = 0; i < SliderCount; ++i)
            sliders_[i] = slider(kSliders[i].start, kSliders[i].end, kSliders[i].y)->id();
        button(405, 150, 1268, 1269, 1270, [this] { creation_.go(step_, CreationStep::Start); });
        button(168, 151, 1265, 1266, 1267, [this] { creation_.go(step_, CreationStep::Skills); });
        picture(80, 133, 1261);
        picture(505, 129, 1262);
        // Made last, so it is drawn under the controls.
        preview_ = manager()->create<ui::CPictureGump>(this, ui(), kPreviewX - kX, kPreviewY - kY, kPreviewW, kPreviewH,
                                                       0)->id();
    }

    // Pushes the creation values into the controls and redraws the preview. It sets the selector
    // texts, disables the beard button for any sex other than 0, and places every thumb at its
    // value. Hair sliders are disabled when there is no hair, and beard sliders are hidden when
    // there is no beard.
    void refresh() override {
        CreationValues& v = values();
        if (auto* b = input(hairBox_)) b->setChoice(v.hairStyle, kHairStyles[size_t(v.hairStyle)]);
        if (auto* b = input(beardBox_)) b->setChoice(v.beardStyle, kBeardStyles[size_t(v.beardStyle)]);
        if (auto* b = dynamic_cast<CButtonGump*>(manager()->find(beardButton_))) b->setDisabled(v.sex != 0);
        const SkinGroups& skin = creation_.context().skin;
        // The skin group range ends at count - 1, and is held at 0 when there are no groups.
        place(thumb(sliders_[SkinGroup]), v.skinGroup, 0, std::max(0, skin.count() - 1));
        place(thumb(sliders_[SkinShade]), v.skinShade, 0, skin.maxShade(v.skinGroup));
        // Hair ranges run up to kHairGroups and kHairShades, and sliderMoved holds a result at
        // that top end to one less.
        place(thumb(sliders_[HairGroup]), v.hairGroup, 0, kHairGroups);
        place(thumb(sliders_[HairShade]), v.hairShade, 0, kHairShades);
        place(thumb(sliders_[BeardGroup]), v.beardGroup, 0, kHairGroups);
        place(thumb(sliders_[BeardShade]), v.beardShade, 0, kHairShades);
        bool hair = v.hairStyle != kNoHair;
        bool beard = v.sex == 0 && v.beardStyle != kNoBeard;
        for (Slider s : {HairGroup, HairShade})
            if (auto* t = thumb(sliders_[s])) t->enabled = hair;
        for (Slider s : {BeardGroup, BeardShade})
            if (auto* t = thumb(sliders_[s])) t->visible = beard, t->invalidate();
        drawPreview();
    }

private:
    CInputControlGump* input(ui::GumpId id) const { return dynamic_cast<CInputControlGump*>(manager()->find(id)); }
    CThumbGump* thumb(ui::GumpId id) const { return dynamic_cast<CThumbGump*>(manager()->find(id)); }

    // Takes main-window points and makes a picture sized to its art. It is placed relative to the
    // screen by subtracting kX and kY.
    void picture(int gx, int gy, int art) {
        Size size = ui::ControlPainter(ui()).artSize(art);
        manager()->create<ui::CPictureGump>(this, ui(), gx - kX, gy - kY, size.width, size.height, 0, nullptr, art);
    }

    template <size_t N>
    void openStyles(ui::GumpId target, const std::array<const char*, N>& styles) {
        std::vector<std::pair<int, std::string>> choices;
        for (size_t i = 0; i < N; ++i) choices.emplace_back(int(i), styles[i]);
        openList(input(target), kStyleListArt, choices);
    }

    // Changing sex resets the hair style to 0. For any sex other than 0 it also removes the beard.
    void setSex(int sex) {
        CreationValues& v = values();
        v.sex = sex;
        v.hairStyle = 0;
        if (sex != 0) v.beardStyle = kNoBeard;
        refresh();
    }

    void choiceMade(CInputControlGump* box) override {
        int value = int(box->number());
        // Numbers out of range are ignored, and a beard is taken only for sex 0.
        if (box->id() == hairBox_ && value >= 0 && value < int(kHairStyles.size())) values().hairStyle = value;
        if (box->id() == beardBox_ && value >= 0 && value < int(kBeardStyles.size()) && values().sex == 0)
            values().beardStyle = value;
        refresh();
    }

    void sliderMoved(CThumbGump* moved, int p, int length) override {
        CreationValues& v = values();
        const SkinGroups& skin = creation_.context().skin;
        auto is = [&](Slider s) { return sliders_[s] == moved->id(); };
        // A new skin group may have fewer shades, so the shade is cut to fit and its thumb moved
        // to match.
        if (is(SkinGroup)) {
            v.skinGroup = sliderValue(p, length, 0, std::max(0, skin.count() - 1));
            // A shade past the end of the new group is held at its last shade.
            v.skinShade = std::min(v.skinShade, skin.maxShade(v.skinGroup));
            place(thumb(sliders_[SkinShade]), v.skinShade, 0, skin.maxShade(v.skinGroup));
        }
        if (is(SkinShade)) v.skinShade = sliderValue(p, length, 0, skin.maxShade(v.skinGroup));
        // If sliderValue returns kHairGroups at the end of the track, min turns it into
        // kHairGroups - 1.
        if (is(HairGroup)) v.hairGroup = std::min(sliderValue(p, length, 0, kHairGroups), kHairGroups - 1);
        if (is(HairShade)) v.hairShade = std::min(sliderValue(p, length, 0, kHairShades), kHairShades - 1);
        if (is(BeardGroup)) v.beardGroup = std::min(sliderValue(p, length, 0, kHairGroups), kHairGroups - 1);
        if (is(BeardShade)) v.beardShade = std::min(sliderValue(p, length, 0, kHairShades), kHairShades - 1);
        drawPreview();
    }

    // One layer of the figure, hued the way the world hues what a body wears.
    void layer(ui::GumpBitmap& bitmap, int art, int hue) {
        // Hue 0 draws the art unhued. Otherwise the shades for hue + 1 come from the hue table,
        // when one is loaded.
        HueShades shades = ui().hues && hue ? ui().hues->bodyShades(uint32_t(hue) + 1) : nullptr;
        ui::ControlPainter(ui()).art(ui::Canvas::of(bitmap), art, 0, kFigureTop, shades);
    }

    // Clears the preview bitmap to 0 and draws the plinth for the chosen sex. Then it draws the
    // body in the skin hue, the hair and beard when chosen, and four unhued layers whose arts
    // shift with the sex. Each layer draws over the earlier ones, so this order sets the stacking.
    void drawPreview() {
        auto* p = dynamic_cast<ui::CPictureGump*>(manager()->find(preview_));
        if (!p) return;
        const CreationValues& v = values();
        ui::GumpBitmap& b = p->bitmap();
        std::fill(b.pixels.begin(), b.pixels.end(), Pixel(0));
        ui::ControlPainter paint(ui());
        // The plinth is placed relative to the preview's corner: 285 - 232 = 53 across and 221 -
        // (-40) = 261 down.
        paint.art(ui::Canvas::of(b), kPlinthArt + v.sex, kPlinthX - kPreviewX, kPlinthY - kPreviewY);
        layer(b, kBodyArt + v.sex, creation_.context().skin.hue(v.skinGroup, v.skinShade));
        if (v.hairStyle != kNoHair)
            layer(b, (v.sex ? kFemaleHairArt : kMaleHairArt) + v.hairStyle, hairHue(v.hairGroup, v.hairShade));
        if (v.sex == 0 && v.beardStyle != kNoBeard)
            layer(b, kBeardArt + v.beardStyle, hairHue(v.beardGroup, v.beardShade));
        layer(b, 50622, 0);
        layer(b, 50434 + 10000 * v.sex, 0);
        layer(b, v.sex ? 60449 : 50431, 0);
        layer(b, 50480 + 10000 * v.sex, 0);
        // The bitmap was changed in place, so the picture is invalidated to get it redrawn.
        p->invalidate();
    }

    ui::GumpId hairBox_ = ui::kNoGump, beardBox_ = ui::kNoGump, beardButton_ = ui::kNoGump, preview_ = ui::kNoGump;
    ui::GumpId sliders_[SliderCount] = {};
};

}  // namespace

std::unique_ptr<CCreationScreen> newAppearanceScreen(CCharacterCreation& c) {
    return std::make_unique<CAppearanceScreen>(c);
}

}  // namespace ks::screens
