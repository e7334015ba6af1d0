#pragma once
// CMacroListGump: the macro editor's scrolling list of macro rows and action
// rows (the macro page of the client configuration window). It is filled
// from the macro list, keeps an empty macro row at its end and an empty
// action row under every macro, and rebuilds the macro list from its rows.
//
// openMacroPage puts it into any parent window; the configuration window's
// OK calls rebuild (and saves), its default button loadDefaults.

#include <filesystem>
#include <string>
#include <vector>

#include "macros/macro_file.h"
#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {
class CGumpManager;
}

namespace ks::macros {

class CMacroGump;
class CMacroCmdGump;

class CMacroListGump : public ui::CGump {
public:
    static constexpr int kX = 20, kY = 36, kWidth = 314, kHeight = 174;
    static constexpr int kFrameArt = 5100;
    static constexpr int kUpArt = 5208, kDownArt = 5209, kEndArt = 5002;
    static constexpr int kRowHeight = 26, kFirstRowY = 8;

    // names: the key names default.mac is read with and the skill names.
    CMacroListGump(const CKeyNames* keys, std::vector<std::string> skills);

    void OnControlChange(ui::CGump* control) override;
    bool ClosesOnEscape() const override { return false; }

    // Rows for every macro and action, an empty action row under each macro
    // and the empty macro row last.
    void fill(const CMacroList& list);
    // The macro list the rows show: the empty rows left out, at most 20
    // actions a macro.
    CMacroList rebuild() const;
    // Rows from a file of the macro format ("default.mac"); false when it
    // cannot be read (the rows stay as they were).
    bool loadDefaults(const std::filesystem::path& path);

    // Rows, top to bottom (macro rows and action rows alike).
    std::vector<ui::CGump*> rows() const;
    int firstVisible() const { return firstVisible_; }
    void scrollBy(int rows);
    bool canScrollUp() const { return firstVisible_ > 0; }
    bool canScrollDown() const;
    ui::CGump* upButton() const;
    ui::CGump* downButton() const;

    // What the rows ask of the list.
    void deleteMacro(CMacroGump& row);
    void removeAction(CMacroCmdGump& row);
    // Keeps an empty action row under each macro and an empty macro row last.
    void keepEmptyRows();
    const std::vector<std::string>& skills() const { return skills_; }

private:
    void clearRows();
    ui::GumpId addMacroRow(size_t at, const CMacro* macro);
    ui::GumpId addActionRow(size_t at, const MacroAction& action);
    // Places the rows from the first visible one, shows those wholly inside
    // the list and sets the scroll buttons' art.
    void layout();
    void drawFrame();

    const CKeyNames* keys_;
    std::vector<std::string> skills_;
    std::vector<ui::GumpId> rows_;
    int firstVisible_ = 0;
    ui::GumpId up_ = ui::kNoGump, down_ = ui::kNoGump;
};

// The macro page inside a parent window: the list at (20, 36), filled from
// the macro list. Null when the manager refuses it.
CMacroListGump* openMacroPage(ui::CGumpManager& manager, ui::CGump* parent, const CMacroList& list,
                              const CKeyNames* keys, std::vector<std::string> skills);

}  // namespace ks::macros
