/*
 * Lays out the macro editor as one scrolling column of rows. rows_ holds row ids in display order:
 * each macro row is followed by its action rows. keepEmptyRows restores the editing invariant
 * after every change: each real macro ends with an empty action row, and the list ends with an
 * empty macro row. Edits from child rows arrive through OnControlChange, deleteMacro and
 * removeAction. rebuild turns the rows back into a CMacroList.
 */
#include "macros/macro_list_gump.h"

#include <algorithm>

#include "macros/macro_cmd_gump.h"
#include "macros/macro_gump.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/gump_manager.h"

namespace ks::macros {

namespace {
constexpr int kButtonFromRight = 26, kButtonTop = 8, kButtonFromBottom = 26;
}

CMacroListGump::CMacroListGump(const CKeyNames* keys, std::vector<std::string> skills)
    : CGump(kX, kY, 1, kWidth, kHeight), keys_(keys), skills_(std::move(skills)) {
    name = "macro list gump";
}

void CMacroListGump::drawFrame() {
    if (!manager()) return;
    frames[0] = ui::GumpBitmap(width, height);
    ui::ControlPainter(manager()->services()).ninePiece(ui::Canvas::of(frames[0]), kFrameArt, 0, 0, width, height);
}

std::vector<ui::CGump*> CMacroListGump::rows() const {
    std::vector<ui::CGump*> out;
    if (!manager()) return out;
    for (ui::GumpId id : rows_)
        if (ui::CGump* g = manager()->find(id)) out.push_back(g);
    return out;
}

ui::CGump* CMacroListGump::upButton() const { return manager() ? manager()->find(up_) : nullptr; }
ui::CGump* CMacroListGump::downButton() const { return manager() ? manager()->find(down_) : nullptr; }

// shown is how many whole rows fit below kFirstRowY. If 10 fit and there are 25 rows, scrolling
// down is allowed while firstVisible_ is below 15.
bool CMacroListGump::canScrollDown() const {
    int shown = (height - kFirstRowY) / kRowHeight;
    return firstVisible_ + shown < int(rows_.size());
}

void CMacroListGump::scrollBy(int n) {
    int shown = (height - kFirstRowY) / kRowHeight;
    // Clamped so the last page stays full, and to 0 when all rows fit.
    firstVisible_ = std::clamp(firstVisible_ + n, 0, std::max(0, int(rows_.size()) - shown));
    layout();
}

void CMacroListGump::layout() {
    if (!manager()) return;
    int i = 0;
    for (ui::CGump* row : rows()) {
        // Rows above the first visible one get negative offsets and are hidden. So is any row that
        // does not fit entirely inside the list.
        row->y = kFirstRowY + (i++ - firstVisible_) * kRowHeight;
        row->visible = row->y >= kFirstRowY && row->y + kRowHeight <= height;
    }
    auto show = [this](ui::CGump* button, int art) {
        if (!button) return;
        // A button that cannot scroll further shows the end art, and its size follows the art
        // chosen.
        static_cast<ui::CButtonGump*>(button)->setArts(art, art);
        Size size = ui::ControlPainter(manager()->services()).artSize(art);
        button->width = button->alternateWidth = size.width;
        button->height = button->alternateHeight = size.height;
    };
    show(upButton(), canScrollUp() ? kUpArt : kEndArt);
    show(downButton(), canScrollDown() ? kDownArt : kEndArt);
    invalidate();
}

void CMacroListGump::clearRows() {
    if (manager())
        for (ui::GumpId id : rows_) manager()->destroy(id);
    rows_.clear();
    firstVisible_ = 0;
}

ui::GumpId CMacroListGump::addMacroRow(size_t at, const CMacro* macro) {
    auto* row = manager()->create<CMacroGump>(this, 0, macro);
    row->addControls(manager()->services());
    // Positions past the end append.
    rows_.insert(rows_.begin() + ptrdiff_t(std::min(at, rows_.size())), row->id());
    return row->id();
}

ui::GumpId CMacroListGump::addActionRow(size_t at, const MacroAction& action) {
    auto* row = manager()->create<CMacroCmdGump>(this, 0, action, skills_);
    row->addControls(manager()->services());
    rows_.insert(rows_.begin() + ptrdiff_t(std::min(at, rows_.size())), row->id());
    return row->id();
}

void CMacroListGump::fill(const CMacroList& list) {
    ui::CGumpManager* m = manager();
    if (!m) return;
    drawFrame();
    // The scroll buttons are made only on the first fill; later fills reuse them and only replace
    // the rows.
    if (!up_) {
        auto scroller = [](int rows) {
            return [rows](ui::CGump* owner, ui::CButtonGump&) { static_cast<CMacroListGump*>(owner)->scrollBy(rows); };
        };
        up_ = m->create<ui::CButtonGump>(this, m->services(), width - kButtonFromRight, kButtonTop,
                                         ui::CButtonGump::Push, 0, scroller(-1), kEndArt, kEndArt)->id();
        down_ = m->create<ui::CButtonGump>(this, m->services(), width - kButtonFromRight, height - kButtonFromBottom,
                                           ui::CButtonGump::Push, 0, scroller(1), kEndArt, kEndArt)->id();
    }
    clearRows();
    for (const CMacro& macro : list.macros()) {
        addMacroRow(rows_.size(), &macro);
        // At most 20 action rows are added for each macro.
        for (size_t i = 0; i < macro.actions.size() && i < CMacro::kMaxActions; ++i)
            addActionRow(rows_.size(), macro.actions[i]);
    }
    keepEmptyRows();
}

void CMacroListGump::keepEmptyRows() {
    if (!manager()) return;
    // Under each macro the last action row is empty; the last row is the empty macro.
    std::vector<ui::CGump*> rs = rows();
    // Walks backwards so that inserting an empty row at end cannot shift the indices still to be
    // visited. For example, rows [M1, Say, M2] become [M1, Say, empty, M2, empty], then the empty
    // macro row is appended. Only the last action row under a macro is tested for being empty.
    for (size_t i = rs.size(); i-- > 0;) {
        if (!rs[i]->IsMacro() || static_cast<CMacroGump*>(rs[i])->empty()) continue;
        size_t end = i + 1;
        while (end < rs.size() && rs[end]->IsMacroCmd()) ++end;
        bool hasEmpty = end > i + 1 && static_cast<CMacroCmdGump*>(rs[end - 1])->type() == NoAction;
        if (!hasEmpty) addActionRow(end, MacroAction{});
    }
    rs = rows();
    bool endsEmpty = !rs.empty() && rs.back()->IsMacro() && static_cast<CMacroGump*>(rs.back())->empty();
    if (!endsEmpty) addMacroRow(rows_.size(), nullptr);
    layout();
}

void CMacroListGump::OnControlChange(ui::CGump* control) {
    // A macro row's change can only come from a stored key or a toggle, so the empty row becomes
    // real here.
    if (control && control->IsMacro()) static_cast<CMacroGump*>(control)->makeMacro();
    keepEmptyRows();
}

// The empty row is ignored. The macro row and the action rows after it, up to the next other row,
// are removed. A row id the manager no longer finds is removed too.
void CMacroListGump::deleteMacro(CMacroGump& row) {
    if (row.empty() || !manager()) return;
    auto at = std::find(rows_.begin(), rows_.end(), row.id());
    if (at == rows_.end()) return;
    auto end = at + 1;
    while (end != rows_.end()) {
        ui::CGump* g = manager()->find(*end);
        if (g && !g->IsMacroCmd()) break;
        ++end;
    }
    // Ids are copied out before erasing, so they can still be destroyed afterwards.
    std::vector<ui::GumpId> gone(at, end);
    rows_.erase(at, end);
    for (ui::GumpId id : gone) manager()->destroy(id);
    keepEmptyRows();
}

// Destroys the row itself, so the caller must not use it after this returns.
void CMacroListGump::removeAction(CMacroCmdGump& row) {
    if (!manager()) return;
    auto at = std::find(rows_.begin(), rows_.end(), row.id());
    if (at == rows_.end()) return;
    rows_.erase(at);
    manager()->destroy(&row);
    keepEmptyRows();
}

// Empty macro rows and empty action rows are left out. Action rows with no macro above them are
// dropped, and each macro keeps at most 20 actions.
CMacroList CMacroListGump::rebuild() const {
    CMacroList out;
    for (ui::CGump* row : rows()) {
        if (row->IsMacro()) {
            auto* m = static_cast<CMacroGump*>(row);
            if (!m->empty()) out.macros().push_back(m->macro());
            continue;
        }
        auto* cmd = static_cast<CMacroCmdGump*>(row);
        if (out.macros().empty() || cmd->type() == NoAction) continue;
        std::vector<MacroAction>& actions = out.macros().back().actions;
        if (actions.size() < CMacro::kMaxActions) actions.push_back(cmd->action());
    }
    return out;
}

// Loads into a separate list, so a failed read leaves the editor's rows as they were.
bool CMacroListGump::loadDefaults(const std::filesystem::path& path) {
    CMacroList list;
    if (!list.load(path, {keys_, skills_})) return false;
    fill(list);
    return true;
}

// The page is filled only when it was created, so null is returned unchanged.
CMacroListGump* openMacroPage(ui::CGumpManager& manager, ui::CGump* parent, const CMacroList& list,
                              const CKeyNames* keys, std::vector<std::string> skills) {
    auto* page = manager.create<CMacroListGump>(parent, keys, std::move(skills));
    if (page) page->fill(list);
    return page;
}

}  // namespace ks::macros
