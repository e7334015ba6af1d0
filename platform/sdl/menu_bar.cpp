/*
 * Draws and drives a menu bar in software. MenuText renders single-byte text with FreeType into an
 * ARGB buffer. MenuBar keeps the menus, their laid-out rectangles, the open title and the item
 * under the mouse. setMenus copies the menus and calls relayout, which measures titles and items
 * through MenuText; titleAt and itemAt hit-test those rectangles for mouseDown and mouseMove.
 * Every visible change sets dirty_, and draw repaints the whole buffer only while it is set, then
 * clears it.
 */
#include "menu_bar.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <string>

namespace plat::sdl {

namespace {
// Height in pixels of one drop-down row. itemAt, relayout and draw all step by it, so rows are
// hit-tested exactly where they are painted.
constexpr int kItemHeight = 18;
constexpr int kTextSize = 12;
// Colours are 0xAARRGGBB with full alpha. draw clears the buffer to 0, so every pixel it does not
// paint stays transparent.
constexpr uint32_t kBarColour = 0xFFD4D0C8, kTextColour = 0xFF000000, kHiColour = 0xFF0A246A,
                   kHiText = 0xFFFFFFFF, kBorder = 0xFF808080;
// These paths are tried in order, and the first one FreeType opens is used.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

// Removes every '&' before text is measured or drawn, so "&File" becomes "File"; a doubled "&&"
// disappears entirely.
std::string visibleText(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '&') out += c;
    return out;
}
}  // namespace

// Renders short texts with FreeType; without a font the bar still works, blank.
class MenuText {
public:
    // Without a face, glyph() returns empty glyphs with the default 7-pixel advance, so titles and
    // drop-downs still get widths and hit areas.
    MenuText() {
        if (FT_Init_FreeType(&lib_) != 0) return;
        for (const char* f : kFontFiles)
            if (FT_New_Face(lib_, f, 0, &face_) == 0) break;
        if (face_) FT_Set_Pixel_Sizes(face_, 0, kTextSize);
    }
    ~MenuText() {
        if (face_) FT_Done_Face(face_);
        if (lib_) FT_Done_FreeType(lib_);
    }
    // The width is the sum of the advances. Each byte is taken as one character code, so a
    // multibyte UTF-8 character counts as several glyphs.
    int width(const std::string& s) {
        int w = 0;
        for (unsigned char c : s) w += glyph(c).advance;
        return w;
    }
    // Coverage is thresholded, not blended: alpha below 96 of 255 is skipped and anything else
    // takes the full colour. Pixels are clipped to kClientWidth columns and to rows.
    void draw(uint32_t* argb, int rows, int x, int baseline, const std::string& s, uint32_t colour) {
        for (unsigned char c : s) {
            const Glyph& g = glyph(c);
            for (int gy = 0; gy < g.h; ++gy)
                for (int gx = 0; gx < g.w; ++gx) {
                    // bitmap_top counts upward from the baseline, so bitmap row 0 lands at
                    // baseline - top.
                    int px = x + g.left + gx, py = baseline - g.top + gy;
                    uint8_t a = g.bits[static_cast<size_t>(gy) * g.w + gx];
                    if (a < 96 || px < 0 || px >= kClientWidth || py < 0 || py >= rows) continue;
                    argb[py * kClientWidth + px] = colour;
                }
            x += g.advance;
        }
    }

private:
    struct Glyph {
        int w = 0, h = 0, left = 0, top = 0, advance = 7;
        std::vector<uint8_t> bits;
    };
    // Each byte value is rendered once and then cached for the object's lifetime. A failed load is
    // cached as well, as an empty glyph, so it is never retried.
    const Glyph& glyph(unsigned char c) {
        auto it = cache_.find(c);
        if (it != cache_.end()) return it->second;
        Glyph g;
        if (face_ && FT_Load_Char(face_, c, FT_LOAD_RENDER) == 0) {
            FT_GlyphSlot s = face_->glyph;
            g.w = static_cast<int>(s->bitmap.width);
            g.h = static_cast<int>(s->bitmap.rows);
            g.left = s->bitmap_left;
            g.top = s->bitmap_top;
            // advance.x is in 26.6 fixed point, so shifting right by 6 gives whole pixels: 448
            // becomes 7.
            g.advance = static_cast<int>(s->advance.x >> 6);
            g.bits.resize(static_cast<size_t>(g.w) * g.h);
            // The bitmap is copied row by row because FreeType's pitch can be wider than the
            // bitmap's width.
            for (int y = 0; y < g.h; ++y)
                std::copy_n(s->bitmap.buffer + y * s->bitmap.pitch, g.w, g.bits.begin() + y * g.w);
        }
        // std::map never moves its nodes, so the returned reference stays valid as more glyphs are
        // added.
        return cache_.emplace(c, std::move(g)).first->second;
    }
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    std::map<unsigned char, Glyph> cache_;
};

MenuBar::MenuBar() : text_(std::make_unique<MenuText>()) {}
MenuBar::~MenuBar() = default;

// Any open menu and any hover are reset, since old indices could point past the new lists.
void MenuBar::setMenus(const std::vector<Menu>& menus) {
    menus_ = menus;
    open_ = hover_ = -1;
    relayout();
}

// Every item carrying the command is updated. dirty_ is set only on a real change, so repeating
// the current state causes no redraw.
void MenuBar::setCheck(int command, bool checked) {
    for (auto& m : menus_)
        for (auto& item : m.items)
            if (item.command == command && item.checked != checked) item.checked = checked, dirty_ = true;
}

// The first item with the command answers. A command that no item carries reads as unchecked.
bool MenuBar::check(int command) const {
    for (const auto& m : menus_)
        for (const auto& item : m.items)
            if (item.command == command) return item.checked;
    return false;
}

// Titles are placed left to right from x = 4, each as wide as its text plus 14 (draw puts the text
// 7 in). Each drop-down hangs under its title and is 40 wider than its widest item, cut at the
// right edge. Three items give 3 * 18 + 4 = 58 pixels of height.
void MenuBar::relayout() {
    layout_.assign(menus_.size(), {});
    int x = 4;
    for (size_t i = 0; i < menus_.size(); ++i) {
        Layout& l = layout_[i];
        l.x = x;
        l.width = text_->width(visibleText(menus_[i].title)) + 14;
        x += l.width;
        int w = 0;
        for (const auto& item : menus_[i].items) w = std::max(w, text_->width(visibleText(item.text)));
        l.dropX = l.x;
        l.dropY = kMenuBarHeight;
        l.dropWidth = std::min(w + 40, kClientWidth - l.x);
        l.dropHeight = static_cast<int>(menus_[i].items.size()) * kItemHeight + 4;
    }
    dirty_ = true;
}

// Only the bar strip counts. The 4-pixel gap on the left and the space after the last title return
// -1.
int MenuBar::titleAt(int x, int y) const {
    if (y < 0 || y >= kMenuBarHeight) return -1;
    for (size_t i = 0; i < layout_.size(); ++i)
        if (x >= layout_[i].x && x < layout_[i].x + layout_[i].width) return static_cast<int>(i);
    return -1;
}

// The 2-pixel frame at the top and bottom is excluded: y = dropY + 2 + 40 gives row 2. Separators
// count as rows too; mouseDown reads their command as 0.
int MenuBar::itemAt(int menu, int x, int y) const {
    if (menu < 0) return -1;
    const Layout& l = layout_[menu];
    if (x < l.dropX || x >= l.dropX + l.dropWidth || y < l.dropY + 2 || y >= l.dropY + l.dropHeight - 2) return -1;
    return (y - l.dropY - 2) / kItemHeight;
}

void MenuBar::close() {
    if (open_ >= 0) dirty_ = true;
    open_ = hover_ = -1;
}

// A click on a title toggles that menu. With nothing open, a click counts as used only inside the
// strip. With a menu open, any click closes it and, over an item, reports that item's command.
bool MenuBar::mouseDown(int x, int y, int& command) {
    command = 0;
    int title = titleAt(x, y);
    if (title >= 0) {
        open_ = (open_ == title) ? -1 : title;
        hover_ = -1;
        dirty_ = true;
        return true;
    }
    // A click on the strip outside every title is still reported as used, so it never reaches the
    // game.
    if (open_ < 0) return y < kMenuBarHeight;
    int item = itemAt(open_, x, y);
    if (item >= 0 && item < static_cast<int>(menus_[open_].items.size())) command = menus_[open_].items[item].command;
    close();
    return true;  // a click anywhere closes an open menu and goes no further
}

// While a menu is open, moving onto another title switches to it, and hover follows the pointer,
// becoming -1 off the list. It returns true so the caller renders again.
bool MenuBar::mouseMove(int x, int y) {
    if (open_ < 0) return false;
    int title = titleAt(x, y);
    if (title >= 0 && title != open_) open_ = title, dirty_ = true;
    int item = itemAt(open_, x, y);
    if (item != hover_) hover_ = item, dirty_ = true;
    return true;
}

// Repaints from scratch: clears to transparent, fills the strip, highlights the open title, then
// draws the drop-down with a 1-pixel border. The title baseline is 14 within the 20-pixel strip.
bool MenuBar::draw(uint32_t* argb, int rows) {
    if (!dirty_) return false;
    dirty_ = false;
    std::fill(argb, argb + static_cast<size_t>(kClientWidth) * rows, 0u);
    // Clips every rectangle to the buffer, so a drop-down cut short by rows draws only its visible
    // part.
    auto fill = [&](int x0, int y0, int w, int h, uint32_t c) {
        for (int y = std::max(0, y0); y < std::min(rows, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(kClientWidth, x0 + w); ++x) argb[y * kClientWidth + x] = c;
    };
    fill(0, 0, kClientWidth, kMenuBarHeight, kBarColour);
    const int baseline = 14;
    for (size_t i = 0; i < menus_.size(); ++i) {
        const Layout& l = layout_[i];
        bool open = static_cast<int>(i) == open_;
        if (open) fill(l.x, 1, l.width, kMenuBarHeight - 2, kHiColour);
        text_->draw(argb, rows, l.x + 7, baseline, visibleText(menus_[i].title), open ? kHiText : kTextColour);
    }
    if (open_ >= 0) {
        const Layout& l = layout_[open_];
        fill(l.dropX, l.dropY, l.dropWidth, l.dropHeight, kBorder);
        fill(l.dropX + 1, l.dropY + 1, l.dropWidth - 2, l.dropHeight - 2, kBarColour);
        const auto& items = menus_[open_].items;
        for (size_t k = 0; k < items.size(); ++k) {
            int y = l.dropY + 2 + static_cast<int>(k) * kItemHeight;
            // Items with command 0 are drawn as separator lines and are never highlighted, even
            // when hover_ points at them.
            if (items[k].command == 0) {
                fill(l.dropX + 4, y + kItemHeight / 2, l.dropWidth - 8, 1, kBorder);
                continue;
            }
            bool hot = static_cast<int>(k) == hover_;
            if (hot) fill(l.dropX + 2, y, l.dropWidth - 4, kItemHeight, kHiColour);
            uint32_t colour = hot ? kHiText : kTextColour;
            // The check mark is the letter "x" in the left margin; item text starts 20 pixels in.
            if (items[k].checked) text_->draw(argb, rows, l.dropX + 6, y + 13, "x", colour);
            text_->draw(argb, rows, l.dropX + 20, y + 13, visibleText(items[k].text), colour);
        }
    }
    return true;
}

}  // namespace plat::sdl
