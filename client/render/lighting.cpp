#include "render/lighting.h"

#include <algorithm>

#include "data/tile_data.h"

#include "render/mobile_draw.h"
#include "render/world_view.h"
#include "world/world.h"

namespace ks::render {

namespace {

// A light's image stands this far above the point it shines from.
constexpr int kImageRaise = 22;
// From a cell's top corner down to the point a light on the ground shines from.
constexpr int kGroundLightDrop = 43;
// Bound on the remembered worn lights: stale entries only cost an extra dirty mark.
constexpr size_t kMaxRememberedWornLights = 4096;

ClipRect overlap(const ClipRect& a, const ClipRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

DarkenTable::DarkenTable() {
    for (int a = 0; a < 32; ++a)
        for (int v = 0; v < 32; ++v) table_[size_t(a) * 32 + size_t(v)] = uint8_t(v * (32 - a) / 32);
}

namespace {

// Each channel times m (0 to 32), divided by 32, all channels in one
// multiply: spread apart, no channel's product (at most 31 * 32 < 1024)
// reaches the next. m = 32 leaves the pixel as it is.
inline Pixel scale555(Pixel p, uint32_t m) {
    uint32_t spread = (uint32_t(p) | uint32_t(p) << 16) & 0x03E07C1Fu;  // green moved up to bits 21 to 25
    spread = (spread * m >> 5) & 0x03E07C1Fu;
    return Pixel((p & 0x8000) | ((spread | spread >> 16) & 0x7FFF));
}

inline Pixel scale565(Pixel p, uint32_t m) {
    uint32_t redBlue = ((uint32_t(p) & 0xF81Fu) * m >> 5) & 0xF81Fu;
    uint32_t green = ((uint32_t(p) >> 6 & 31u) * m >> 5) << 6;
    return Pixel(redBlue | green);
}

// What a darkness leaves of each channel, in 32nds.
inline uint32_t factorOf(uint8_t darkness) { return darkness >= Lighting::kNoDarkening ? 32u : 32u - darkness; }

}  // namespace

Pixel darkenPixel(Pixel p, int a, bool use565) {
    return use565 ? scale565(p, uint32_t(32 - a)) : scale555(p, uint32_t(32 - a));
}

Lighting::Lighting(WorldView& view, const RenderData& data, const LightImages& images)
    : view_(view), data_(data), images_(images) {}

int Lighting::baseDarkness() const {
    int64_t d = int64_t(global_) - data_.world->lightSum;
    return d < 0 ? 0 : int(d);
}

// ---------------------------------------------------------------------------
// Where a light shines

const world::CWorldObject& Lighting::holderOf(const world::CWorldObject& light) const {
    if (light.isItem()) {
        const auto& item = static_cast<const world::CItem&>(light);
        if (item.parent) return *item.parent;
    }
    return light;
}

bool Lighting::placeOf(const world::CWorldObject& light, Source& out) const {
    const world::CWorldObject& holder = holderOf(light);
    // Lying or standing on its own: the light byte it came with; carried:
    // the light index of its tile data.
    int index = &holder == &light ? light.facing : world::staticTileOf(*data_.tiles, light.lookupGraphic()).light;
    if (index >= kLightImageCount) return false;
    out.image = images_.image(index);
    if (out.image.empty()) return false;
    int cx = 0, cy = 0;
    if (holder.isMobile()) {
        const auto& m = static_cast<const world::CMobile&>(holder);
        WorldPoint a = mobileAnchor(m, data_.poses ? data_.poses->pose(m) : MobilePose{});
        cx = a.x - view_.cameraX();
        cy = a.y - view_.cameraY();
    } else {
        cx = worldPixelX(holder.x, holder.y) - view_.cameraX();
        cy = worldPixelY(holder.x, holder.y, holder.z) + kGroundLightDrop - view_.cameraY();
    }
    int left = cx - (out.image.width >> 1), top = cy - (out.image.height >> 1) - kImageRaise;
    out.rect = {left, top, left + out.image.width, top + out.image.height};
    return true;
}

bool Lighting::shines(const world::CWorldObject& light) const {
    const world::CWorldObject& holder = holderOf(light);
    if (!view_.filed(holder) || view_.isHidden(holder)) return false;
    return !shaded(holder);
}

bool Lighting::shaded(const world::CWorldObject& holder) const {
    int x = holder.x + 1, y = holder.y + 1;
    // Past the window's edge the cell's list belongs to another cell.
    if (!view_.window().contains(x, y)) return false;
    for (const ViewEntry& e : view_.window().at(x, y)) {
        const world::CWorldObject& o = *e.obj;
        if (e.kind == EntryKind::Band || o.isMobile()) continue;
        if (o.z <= holder.z + kShadeClearance || view_.isHidden(o)) continue;
        if (o.isLand() || !(o.tileFlags(*data_.tiles) & TileFlag::NoCeiling)) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Lighting a rectangle

void Lighting::applyLighting(const ClipRect& r, const Surface& surface) {
    if (r.empty()) return;
    sources_.clear();
    data_.world->lightList().forEach([&](world::CWorldObject* light) {
        Source s;
        if (!placeOf(*light, s)) return;
        if (overlap(s.rect, r).empty() || !shines(*light)) return;
        sources_.push_back(s);
    });
    int base = baseDarkness();
    for (int top = r.top; top < r.bottom; top += kTileHeight)
        for (int left = r.left; left < r.right; left += kTileWidth)
            lightTile({left, top, std::min(left + kTileWidth, r.right), std::min(top + kTileHeight, r.bottom)}, r,
                      surface, base, sources_);
}

void Lighting::lightTile(const ClipRect& tile, const ClipRect& r, const Surface& surface, int base,
                         const std::vector<Source>& sources) {
    const int w = tile.right - tile.left, h = tile.bottom - tile.top;
    bool lit = false;
    for (const Source& s : sources) lit = lit || !overlap(s.rect, tile).empty();
    // Nothing to change: a darkness that leaves pixels as drawn, or full
    // daylight in 5-5-5 (in 5-6-5 darkness 0 still drops green's lowest bit).
    if (!lit && (base >= kNoDarkening || (base == 0 && !data_.use565))) return;

    std::fill_n(tile_.begin(), size_t(w) * size_t(h), uint8_t(base));
    for (const Source& s : sources) {
        ClipRect o = overlap(s.rect, tile);
        if (o.empty()) continue;
        const int n = o.right - o.left;
        for (int y = o.top; y < o.bottom; ++y) {
            uint8_t* row = tile_.data() + size_t(y - tile.top) * size_t(w) + (o.left - tile.left);
            const int8_t* amounts = &s.image.amounts[size_t(y - s.rect.top) * size_t(s.image.width) + size_t(o.left - s.rect.left)];
            for (int x = 0; x < n; ++x) row[x] = uint8_t(std::clamp(int(int8_t(row[x])) - int(amounts[x]), 0, 31));
        }
    }

    // Without branches in 5-5-5, so the loop vectorises. A darkness of 32
    // and more keeps the pixel; below it a 5-6-5 pixel loses green's lowest
    // bit even at darkness 0.
    for (int y = 0; y < h; ++y) {
        const uint8_t* dark = tile_.data() + size_t(y) * size_t(w);
        Pixel* px = surface.row(tile.top - r.top + y) + (tile.left - r.left);
        if (data_.use565) {
            for (int x = 0; x < w; ++x) {
                uint8_t a = dark[x];
                px[x] = a >= kNoDarkening ? px[x] : scale565(px[x], 32u - a);
            }
        } else {
            for (int x = 0; x < w; ++x) px[x] = scale555(px[x], factorOf(dark[x]));
        }
    }
}

// ---------------------------------------------------------------------------
// Dirty rectangles of lights

void Lighting::markScreen(ClipRect rect) { view_.markDirty(rect); }

void Lighting::markLightDirty(const world::CWorldObject& light) {
    Source s;
    if (placeOf(light, s)) markScreen(s.rect);
}

void Lighting::wornLightsMoved(const world::CMobile& mobile) {
    const int cx = view_.cameraX(), cy = view_.cameraY();
    for (const world::CItem* item : mobile.layers) {
        if (!item || !item->inLightList) continue;
        auto it = wornShone_.find(item);
        if (it != wornShone_.end()) {
            const WorldRect& w = it->second;
            markScreen({w.left - cx, w.top - cy, w.right - cx, w.bottom - cy});
            wornShone_.erase(it);
        }
        Source s;
        if (!placeOf(*item, s)) continue;
        markScreen(s.rect);
        if (wornShone_.size() >= kMaxRememberedWornLights) wornShone_.clear();
        wornShone_[item] = {s.rect.left + cx, s.rect.top + cy, s.rect.right + cx, s.rect.bottom + cy};
    }
}

}  // namespace ks::render
