#pragma once
// Macros as the shell wires them: "keynames.txt" and "macros.txt" read at
// start-up, every key tried against the macros before anything else takes
// it, and the actions run against the world, the windows and the speech line.

#include "macros/key_names.h"
#include "macros/macro_file.h"
#include "macros/macro_list_gump.h"
#include "shell/client_app.h"

namespace ks {

class ClientWorld;

class MacroWiring final : public InputTaker {
public:
    MacroWiring(ClientApp& app, CGameState& state, ClientWorld& world);

    // Reads the key names, then the macros (start-up, and after login).
    void load();
    bool save() const;

    bool onKeyDown(const plat::Event& e) override;
    void run(const macros::CMacro& macro);
    void runAction(const macros::MacroAction& a);

    // The macro page inside a parent window (the configuration window's
    // MACROS section), filled from the macros.
    macros::CMacroListGump* openMacroPage(ui::CGump* parent);
    // The page's OK: the macros rebuilt from its rows, then saved.
    bool applyMacroPage(const macros::CMacroListGump& page);
    // The page's default button: its rows from "default.mac".
    bool loadDefaultMacros(macros::CMacroListGump& page);

    macros::CMacroList& list() { return list_; }
    const macros::CKeyNames& keyNames() const { return keys_; }

private:
    void open(int window);
    ui::CGump* windowOf(int word);
    void paste();

    ClientApp& app_;
    CGameState& state_;
    ClientWorld& world_;
    macros::CKeyNames keys_;
    macros::CMacroList list_;
    std::vector<std::string> skills_;
};

}  // namespace ks
