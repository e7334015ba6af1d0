/*
 * The paperdoll window of one mobile, whose serial is kept in owner. Its picture is rebuilt only
 * when needed: refresh marks it stale, and Draw and HitTest call render first. render paints the
 * background, title, guide icon, body and worn items into frame 0, and the minimised art into
 * frame 1. Left presses go through a ClickTracker, which calls onSingleClick, onDoubleClick or
 * onDragStart; each acts on the layer recorded at the click's first press. Drops arrive through
 * dropHere. openPaperdoll reuses an open window for the same mobile or makes one, then adds its
 * buttons; addButtons needs the manager, so it must follow creation.
 */
#include "windows/paperdoll_gump.h"

#include <algorithm>

#include "data/gump.h"
#include "data/hues.h"
#include "data/tile_data.h"
#include "net/builders.h"
#include "ui/controls/button_gump.h"
#include "ui/font_set.h"
#include "windows/drag_gump.h"
#include "windows/item_art.h"

namespace ks::windows {

namespace {
constexpr int kFigureX = 8, kFigureY = 19;
constexpr int kMaleFigureArt = 12, kFemaleFigureArt = 13;
constexpr int kMaleArtBase = 50000, kFemaleArtBase = 60000;
constexpr int kLastGumpArt = 0xFFFF;
constexpr int kTitleX = 39, kTitleY = 264, kTitleWidth = 186, kTitleBottomMargin = 22;
constexpr int kTitleFont = 1;
constexpr Hue kTitleHue = 902;
constexpr int kGuideX = 27, kGuideY = 196;
constexpr int kHairLayer = 11, kBeardLayer = 16;
constexpr int kRobeLayer = 22, kCloakLayer = 24;
constexpr Graphic kAlwaysUsable = 51;
constexpr uint8_t kSkillsQuery = 5;
constexpr uint16_t kNoPlace = 0xFFFF;
constexpr int kButtonX = 185;
constexpr ClipRect kMinimiseArea{223, 234, 246, 281};

bool femaleBody(Graphic body) { return body == 401 || body == 403; }
bool humanBody(Graphic body) { return body >= 400 && body <= 403; }
}  // namespace

// Layers 3 and 4 are not drawn or hit while the cloak layer holds an item, and layers 13 and 19
// while the robe layer does.
bool layerHidden(int layer, const std::function<bool(int)>& held) {
    if (layer == 3 || layer == 4) return held(kCloakLayer);
    if (layer == 13 || layer == 19) return held(kRobeLayer);
    return false;
}

// The female art is tried first for a female body, then the male art. Ids above 0xFFFF are
// skipped, so animation 6000 gives 66000 (skipped) and falls back to 56000. Returns -1 when
// neither art is present.
int paperdollArtOf(uint16_t animation, bool female, const std::function<bool(int)>& present) {
    int male = kMaleArtBase + int(animation);
    int woman = kFemaleArtBase + int(animation);
    if (female && woman <= kLastGumpArt && present(woman)) return woman;
    if (male <= kLastGumpArt && present(male)) return male;
    return -1;
}

CPaperdollGump::CPaperdollGump(const ui::UiServices& services, const WorldLinks& links,
                               const PaperdollActions& actions, Serial mobile, bool own, int px, int py)
    : services_(services), links_(links), actions_(actions), own_(own), clicks_(*this, services.doubleClickMs) {
    name = "paperdoll gump";
    owner = mobile;
    // The size always comes from the own paperdoll art, even for another mobile's window; the
    // alternate size comes from the minimised art.
    Size size = services.gumps ? services.gumps->gumpSize(kOwnPaperdollArt) : Size{};
    Size small = services.gumps ? services.gumps->gumpSize(kPaperdollMinimisedArt) : Size{};
    width = size.width, height = size.height;
    alternateWidth = small.width, alternateHeight = small.height;
    x = px, y = py;
    // The open place and the small place both start at the given point.
    places_.reset(px, py);
}

world::CMobile* CPaperdollGump::mobile() const {
    world::CWorld& world = links_.world;
    // Looked up afresh on each call; the result is null once the mobile is gone or the serial
    // names an item.
    world::CItem* m = world.isPlayerSerial(owner) ? &world.player() : world.find(owner);
    return m && m->isMobile() ? static_cast<world::CMobile*>(m) : nullptr;
}

world::CItem* CPaperdollGump::itemOn(int layer) const {
    world::CMobile* m = mobile();
    // Out-of-range layers, including the -1 that layerAt and the pressed fields use for none, give
    // null.
    if (!m || layer < 0 || layer >= world::kMobileLayers) return nullptr;
    return m->layers[size_t(layer)];
}

bool CPaperdollGump::female() const {
    world::CMobile* m = mobile();
    return m && femaleBody(m->graphic);
}

int CPaperdollGump::artOf(const world::CItem& item) const {
    uint16_t anim = world::staticTileOf(links_.world.tiles(), item.lookupGraphic()).animation;
    return paperdollArtOf(anim, female(), [this](int art) {
        // Art counts as present when its width is above 0.
        return services_.gumps && services_.gumps->gumpSize(uint32_t(art)).width > 0;
    });
}

void CPaperdollGump::addButtons() {
    ui::CGumpManager& gumps = *manager();
    // Each button uses art normal for its normal picture, normal + 1 when pressed and normal + 2
    // on hover. The callbacks reach the window through their owner argument instead of capturing
    // it.
    auto button = [&](int bx, int by, int normal, ui::ButtonCallback act) {
        auto* b = gumps.create<ui::CButtonGump>(this, services_, bx, by, ui::CButtonGump::Push, 0, std::move(act),
                                                normal, normal + 1);
        b->setHoverArt(normal + 2);
        return b;
    };
    auto self = [](ui::CGump* o) { return static_cast<CPaperdollGump*>(o); };
    button(kButtonX, 233, 2027, [self](ui::CGump* o, ui::CButtonGump&) {
        if (self(o)->actions_.openStatus) self(o)->actions_.openStatus(o->owner);
    });
    if (own_) {
        // The war button's id is kept so setWarMode can swap its art later.
        warButton_ = button(kButtonX, 205, war_ ? 2024 : 2021, [self](ui::CGump* o, ui::CButtonGump&) {
            if (self(o)->actions_.toggleWarMode) self(o)->actions_.toggleWarMode();
        })->id();
        button(kButtonX, 124, 2012, [](ui::CGump* o, ui::CButtonGump&) {
            o->manager()->OpenGump(kNoSerial, ui::kTextWindowGump);
        });
        button(kButtonX, 151, 2015, [self](ui::CGump* o, ui::CButtonGump&) {
            self(o)->links_.world.sink().send(buildQueryRequest(kSkillsQuery, self(o)->links_.world.player().serial));
        });
        button(kButtonX, 179, 2018, [self](ui::CGump* o, ui::CButtonGump&) {
            if (self(o)->actions_.openFightingStyle) self(o)->actions_.openFightingStyle();
        });
        button(kButtonX, 71, 2006, [](ui::CGump* o, ui::CButtonGump&) {
            o->manager()->OpenGump(kNoSerial, ui::kClientConfigGump);
        });
        button(kButtonX, 44, 2031, [self](ui::CGump* o, ui::CButtonGump&) {
            self(o)->links_.world.sink().send(buildHelpRequest());
        });
        button(kButtonX, 98, 2009, [self](ui::CGump* o, ui::CButtonGump&) {
            if (self(o)->actions_.askQuit) self(o)->actions_.askQuit();
        });
    }
    const ClipRect& a = kMinimiseArea;
    // An invisible push area over kMinimiseArea, given as right - 1 and bottom - 1, minimises the
    // window.
    gumps.AddGump(ui::CButtonGump::area(a.left, a.top, a.right - 1, a.bottom - 1, ui::CButtonGump::Push, 0,
                                        [self](ui::CGump* o, ui::CButtonGump&) { self(o)->setMinimised(true); }),
                  this);
}

// The mobile may be going (the world closes its window then): it is not asked.
void CPaperdollGump::Destroy() {
    if (manager()) manager()->releaseCapture(this);
}

void CPaperdollGump::setTitle(const std::string& text) {
    // An unchanged title causes no re-render.
    if (text == title_) return;
    title_ = text;
    refresh();
}

void CPaperdollGump::setWarMode(bool war) {
    if (war == war_) return;
    war_ = war;
    // find gives null once the button is gone; then only the flag changes.
    if (auto* b = manager() ? static_cast<ui::CButtonGump*>(manager()->find(warButton_)) : nullptr) {
        int normal = war ? 2024 : 2021;
        b->setArts(normal, normal + 1);
        b->setHoverArt(normal + 2);
    }
}

void CPaperdollGump::HighlightLayer(int layer) {
    if (layer == highlight_) return;
    highlight_ = layer;
    refresh();
}

void CPaperdollGump::refresh() {
    stale_ = true;
    invalidate();
}

void CPaperdollGump::render() {
    stale_ = false;
    // Frames are rebuilt on every render, with frame 1 at the minimised size.
    frames.assign(2, ui::GumpBitmap(width, height));
    frames[1] = ui::GumpBitmap(alternateWidth, alternateHeight);
    if (!services_.gumps) return;
    const GumpReader& gumps = *services_.gumps;
    PixelWriter plain;
    plain.use565 = services_.use565;
    Surface s = frames[0].surface();
    gumps.CopyGumpToBuf(plain, own_ ? kOwnPaperdollArt : kOtherPaperdollArt, 0, 0, s);
    Surface small = frames[1].surface();
    gumps.CopyGumpToBuf(plain, kPaperdollMinimisedArt, 0, 0, small);
    if (services_.fonts && !title_.empty()) {
        Surface clipped = s;
        // The title may not reach the bottom 22 pixels: in a window 300 tall it is clipped to rows
        // 0 to 277.
        clipped.clip = Surface::intersect(s.clip, ClipRect{0, 0, width, std::max(0, height - kTitleBottomMargin)});
        // Another mobile's title sits one pixel higher; the baseline of "A" is added to the top.
        int ty = kTitleY - (own_ ? 0 : 1) + services_.fonts->measure(kTitleFont, "A").baseline;
        services_.fonts->drawWrapped(kTitleX, ty, kTitleFont, kTitleHue, title_, kTitleWidth, clipped, 1);
    }
    if (own_) gumps.CopyGumpToBuf(plain, kGuideIconArt, kGuideX, kGuideY, s);

    world::CMobile* m = mobile();
    if (!m) return;
    const world::TileInfoSource& tiles = links_.world.tiles();
    bool human = humanBody(m->graphic);
    if (human) {
        PixelWriter body;
        body.use565 = services_.use565;
        // Only the low 15 bits of the mobile's hue choose the body shades, so 0x8021 is shaded as
        // 0x0021. Without shades the body is copied plain.
        body.hue = services_.hues ? services_.hues->bodyShades(m->hue & 0x7FFF) : nullptr;
        body.op = body.hue ? PixelOp::TransparentPartialHue : PixelOp::TransparentCopy;
        gumps.CopyGumpToBuf(body, femaleBody(m->graphic) ? kFemaleFigureArt : kMaleFigureArt, kFigureX, kFigureY, s);
    }
    auto held = [this](int l) { return itemOn(l) != nullptr; };
    for (int layer : kPaperdollLayerOrder) {
        // A non-human body shows only its backpack.
        if (!human && layer != kBackpackLayer) continue;
        if (layerHidden(layer, held)) continue;
        world::CItem* item = itemOn(layer);
        Graphic graphic = 0;
        Hue hue = 0;
        if (item) {
            graphic = Graphic(item->lookupGraphic());
            hue = item->hue;
        } else if (layer == highlight_ && links_.world.held.holding) {
            graphic = Graphic(links_.world.held.graphic + links_.world.held.increment);
            hue = links_.world.held.hue;
        } else {
            continue;
        }
        world::StaticTileInfo tile = world::staticTileOf(tiles, graphic);
        int art = paperdollArtOf(tile.animation, femaleBody(m->graphic), [&](int a) {
            return gumps.gumpSize(uint32_t(a)).width > 0;
        });
        // Items whose tile has no paperdoll art are skipped.
        if (art < 0) continue;
        PixelWriter w = itemWriter(itemHueShades(services_.hues, hue), tile.flags, services_.use565);
        gumps.CopyGumpToBuf(w, uint32_t(art), kFigureX, kFigureY, s);
    }
}

void CPaperdollGump::Draw(const ui::ScreenPiece& piece) {
    if (stale_) render();
    CGump::Draw(piece);
}

// The picture is what is hit: it is brought up to date first.
bool CPaperdollGump::HitTest(int px, int py) {
    if (stale_) render();
    return CGump::HitTest(px, py);
}

int CPaperdollGump::layerAt(int px, int py) const {
    // Points left of or above the figure's origin hit no layer.
    if (px <= kFigureX - 1 || py <= kFigureY - 1 || !services_.gumps) return -1;
    auto held = [this](int l) { return itemOn(l) != nullptr; };
    // Layers are tried in reverse draw order, so the item drawn on top wins; any nonzero art pixel
    // counts as a hit.
    for (auto it = kPaperdollLayerOrder.rbegin(); it != kPaperdollLayerOrder.rend(); ++it) {
        int layer = *it;
        world::CItem* item = itemOn(layer);
        if (!item || layerHidden(layer, held)) continue;
        int art = artOf(*item);
        if (art >= 0 && services_.gumps->gumpPixel(uint32_t(art), px - kFigureX, py - kFigureY, false) != 0)
            return layer;
    }
    return -1;
}

bool CPaperdollGump::onGuideIcon(int px, int py) const {
    if (!own_ || !services_.gumps) return false;
    return services_.gumps->gumpPixel(kGuideIconArt, px - kGuideX, py - kGuideY, false) != 0;
}

void CPaperdollGump::setMinimised(bool on) {
    if (on == minimised() || !manager()) return;
    places_.apply(*this, on);
}

// ---------------------------------------------------------------------------
// The mouse

void CPaperdollGump::OnLeftDown(int px, int py) {
    if (!manager()) return;
    manager()->BringToFront(this);
    manager()->capture(this);
    clicks_.setDoubleClickMs(services_.doubleClickMs);
    // The layer and the guide icon are recorded only on a click's first press, so a double click
    // acts on what the first press hit. A minimised window records no layer.
    if (clicks_.press(px, py, services_.now()) == 1) {
        pressedLayer_ = minimised() ? -1 : layerAt(px, py);
        pressedGuide_ = !minimised() && pressedLayer_ < 0 && onGuideIcon(px, py);
    }
    // Only onDragStart sets moving_, so each new press starts with the window fixed.
    moving_ = false;
    grabX = px, grabY = py;
}

void CPaperdollGump::OnLeftUp(int px, int py) {
    clicks_.release(px, py);
    moving_ = false;
    if (manager()) manager()->releaseCapture(this);
}

void CPaperdollGump::OnMouseDrag(int px, int py) {
    clicks_.move(px, py);
    // The window follows the mouse only after a drag start that did not pick an item up.
    if (moving_ && manager() && manager()->captured() == this) manager()->MoveBy(this, px - grabX, py - grabY, true);
}

void CPaperdollGump::OnHoverTick() {
    clicks_.setDoubleClickMs(services_.doubleClickMs);
    // Ticking lets the tracker report a single click once the double-click time has passed without
    // a second press.
    clicks_.tick(services_.now());
}

void CPaperdollGump::OnRightUp(int, int) {
    if (!manager()) return;
    manager()->releaseCapture(this);
    // A right click closes the paperdoll.
    manager()->destroy(this);
}

void CPaperdollGump::onSingleClick(int, int) {
    int layer = pressedLayer_;
    bool guide = pressedGuide_;
    pressedLayer_ = -1, pressedGuide_ = false;
    // Hair and beard are never looked at or targeted. While target mode is on, the item answers
    // the target instead of being looked at.
    if (world::CItem* item = itemOn(layer); item && layer != kHairLayer && layer != kBeardLayer) {
        if (links_.target.on())
            links_.target.answer(item);
        else
            links_.world.look(*item);
    } else if (guide && actions_.showGuideText) {
        // The guide text is anchored at the figure origin, shifted by half the backpack art's
        // width and a third of its height: a 60 by 90 art gives (38, 49) before toScreen.
        int gx = kFigureX, gy = kFigureY;
        if (world::CItem* pack = itemOn(kBackpackLayer); pack && services_.gumps) {
            int art = artOf(*pack);
            Size size = art >= 0 ? services_.gumps->gumpSize(uint32_t(art)) : Size{};
            gx += size.width / 2;
            gy += size.height / 3;
        }
        toScreen(gx, gy);
        actions_.showGuideText(id(), gx, gy);
    }
}

void CPaperdollGump::onDoubleClick(int, int) {
    int layer = pressedLayer_;
    bool guide = pressedGuide_;
    pressedLayer_ = -1, pressedGuide_ = false;
    // Double clicks do nothing in target mode. A minimised window is restored instead of using
    // anything.
    if (links_.target.on()) return;
    if (minimised()) {
        setMinimised(false);
        return;
    }
    world::CItem* item = itemOn(layer);
    if (item && layer != kHairLayer && layer != kBeardLayer && isItemSerial(item->serial)) {
        // A ghost may use only the item whose graphic is kAlwaysUsable.
        if (links_.world.player().isGhost() && item->graphic != kAlwaysUsable) return;
        links_.world.use(*item);
    } else if (guide && actions_.openWebSite) {
        actions_.openWebSite();
    }
}

void CPaperdollGump::onDragStart(int, int) {
    int layer = pressedLayer_;
    pressedLayer_ = -1, pressedGuide_ = false;
    world::CItem* item = itemOn(layer);
    // The backpack stays on; a press beside the figure moves the window.
    if (!item || layer == kBackpackLayer || layer == kHairLayer || layer == kBeardLayer) {
        moving_ = true;
        return;
    }
    world::CWorld& world = links_.world;
    // Only the own paperdoll picks items up, and only while nothing is held and the player is not
    // a ghost.
    if (!own_ || world.held.holding || world.player().isGhost()) return;
    // The tracker is reset and the mouse released before the pick-up, so this window reports no
    // click or drag from the same press.
    clicks_.reset();
    if (manager()) manager()->releaseCapture(this);
    world.pickUp(*item, 0);
}

// ---------------------------------------------------------------------------
// Drops

bool CPaperdollGump::dropHere(const CDragGump& drag, int px, int py) {
    world::CWorld& world = links_.world;
    const world::HeldItem& held = world.held;
    world::CMobile* m = mobile();
    if (!m) return false;
    // An item dropped on a worn container goes into it, with both coordinates set to kNoPlace.
    if (world::CItem* worn = itemOn(layerAt(px, py)); worn && worn->isContainer()) {
        world.sink().send(buildDropItem(held.serial, kNoPlace, kNoPlace, 0, worn->serial));
        return true;
    }
    // Otherwise the drag must be highlighting this window on some layer; false leaves the drop
    // unhandled.
    if (drag.highlighted() != id() || highlight_ < 0) return false;
    HighlightLayer(-1);
    // The equip layer is read from the quality field of the held graphic's tile.
    uint8_t layer = world::staticTileOf(world.tiles(), uint32_t(held.graphic) + held.increment).quality;
    world.sink().send(buildEquipRequest(held.serial, layer, m->serial));
    return true;
}

void refreshPaperdollsOf(ui::CGumpManager& gumps, Serial mobile) {
    // Marks every open paperdoll of that mobile stale; each one re-renders when it is next drawn
    // or hit.
    for (ui::CGump* g : gumps.topLevel())
        if (auto* doll = dynamic_cast<CPaperdollGump*>(g); doll && !g->closed() && g->owner == mobile) doll->refresh();
}

CPaperdollGump* openPaperdoll(ui::CGumpManager& gumps, const WorldLinks& links, const PaperdollActions& actions,
                              Serial mobile) {
    // An open paperdoll of the same mobile is only raised, never duplicated.
    for (ui::CGump* g : gumps.topLevel())
        if (auto* doll = dynamic_cast<CPaperdollGump*>(g); doll && !g->closed() && g->owner == mobile) {
            gumps.BringToFront(g);
            return doll;
        }
    bool own = links.world.isPlayerSerial(mobile);
    // A new paperdoll stands against the screen's top right corner, as wide as
    // gump art 10 (its own picture's width when that is missing).
    const GumpReader* art = gumps.services().gumps;
    // With art 262 wide, the window opens at x = kScreenWidth - 262, y = 0.
    int width = art ? art->gumpSize(kPaperdollGumpId).width : 0;
    if (width <= 0 && art) width = art->gumpSize(kOwnPaperdollArt).width;
    auto* w = gumps.create<CPaperdollGump>(nullptr, gumps.services(), links, actions, mobile, own,
                                           ui::kScreenWidth - width, 0);
    if (!w) return nullptr;
    w->addButtons();
    world::CItem* m = links.world.isPlayerSerial(mobile) ? &links.world.player() : links.world.find(mobile);
    // The window's id is stored on the mobile.
    if (m && m->isMobile()) m->openWindow = w->id();
    return w;
}

ui::CGumpManager::Opener paperdollOpener(const WorldLinks& links, const PaperdollActions& actions) {
    ui::CGumpManager::Opener o;
    // The opener ignores the int and parent arguments and matches any paperdoll window.
    o.create = [links, actions](ui::CGumpManager& gumps, Serial owner, int, ui::CGump*) -> ui::CGump* {
        return openPaperdoll(gumps, links, actions, owner);
    };
    o.matches = [](const ui::CGump& g, int) { return g.IsPaperdoll(); };
    return o;
}

}  // namespace ks::windows
