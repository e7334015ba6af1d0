/*
 * Shows a fixed picture in one of three ways, chosen at draw time: static art looked up through
 * the art service in art mode, the frame-0 bitmap blitted as it is, or that bitmap blended pixel
 * by pixel with the screen under it. The constructor fills the bitmap once, from packed source
 * rows and then any gump art painted over them. Children are drawn after the picture in every
 * mode.
 */
#include "ui/controls/picture_gump.h"

#include <algorithm>

#include "data/art.h"
#include "data/colour.h"
#include "data/pixel_ops.h"
#include "ui/controls/control_draw.h"
#include "ui/gump_manager.h"

namespace ks::ui {

namespace {
// Added to artId_ to form the id passed to staticArt; for example, artId 10 asks for 0x400A.
constexpr uint32_t kStaticArtBase = 0x4000;
}

CPictureGump::CPictureGump(const UiServices& services, int x, int y, int w, int h, int artId, const Pixel* source,
                           int gumpArtId)
    : CGump(x, y, 1, w, h), artId_(artId) {
    name = "dumb gump";
    GumpBitmap& b = frames[0];
    // The source is read as packed rows of b.width pixels and written at the bitmap's pitch, so it
    // must hold width x height pixels.
    if (source)
        for (int row = 0; row < b.height; ++row)
            std::copy_n(source + size_t(row) * size_t(b.width), b.width, b.pixels.begin() + ptrdiff_t(row) * b.pitch);
    // The gump art is painted after the copy, so it covers the source wherever the art is drawn.
    if (gumpArtId != -1) ControlPainter(services).art(Canvas::of(b), gumpArtId, 0, 0);
}

void CPictureGump::Draw(const ScreenPiece& piece) {
    if (!visible || !manager()) return;
    const UiServices& s = manager()->services();
    int sx, sy;
    screenOrigin(sx, sy);
    if (artMode_) {
        StaticArt art;
        // Without an art service, with a negative artId, or when the lookup fails, no picture is
        // drawn, though the children still are.
        if (s.art && artId_ >= 0 && s.art->staticArt(kStaticArtBase + uint32_t(artId_), art)) {
            PixelWriter w;
            w.use565 = s.use565;
            // The offsets are taken relative to piece.rect, because the surface holds only this
            // piece of the screen.
            drawRunsClipped(piece.surface, w, art, piece.surface.bounds(), sx - piece.rect.left, sy - piece.rect.top);
        }
    } else if (!blend_) {
        piece.blit(frames[0], sx, sy);
    } else {
        const GumpBitmap& b = frames[0];
        // Only pixels inside both the piece and the picture are visited.
        ClipRect r = intersection(piece.rect, ClipRect{sx, sy, sx + b.width, sy + b.height});
        for (int py = r.top; py < r.bottom; ++py) {
            Pixel* dst = piece.at(r.left, py);
            for (int px = r.left; px < r.right; ++px, ++dst) {
                Pixel p = b.at(px - sx, py - sy);
                // Zero pixels are skipped, so they leave the screen as it was.
                if (!p) continue;
                // In 565 mode both pixels are narrowed before blending, and the result is widened
                // back.
                if (s.use565) *dst = widen565(blend(narrow565(p), narrow565(*dst)));
                else *dst = blend(p, *dst);
            }
        }
    }
    drawChildren(piece);
}

}  // namespace ks::ui
