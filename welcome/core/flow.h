#pragma once
// The installer's flow as an explicit state machine: the main menu, the
// installation type loop, the six steps of the typical installation, the
// advanced dialog, the game installation (size, folder, reinstall and space
// checks, copying, recording), the account step and the finish check. Each
// call of step() shows one dialog or does one piece of work and names the
// next state.

#include <array>
#include <filesystem>
#include <string>

#include "core/copy_job.h"
#include "core/file_lists.h"
#include "core/system.h"
#include "core/ui.h"
#include "platform/install_store.h"

namespace ks::welcome {

struct FlowSetup {
    std::filesystem::path imageRoot;     // the image's root folder
    std::filesystem::path source;        // its game folder
    std::string storePath;               // the installation store
    std::filesystem::path userData;      // uninstaller and "ksclient.dir"
    std::filesystem::path applications;  // desktop entries
    std::string accountAddress = "https://accounts.elvara-online.example/new";
    size_t copyChunkBytes = 1u << 20;
    CopyFaultHook copyFault;             // tests only
};

// The installation steps and their flags: 1 done, 0 not done, -1 unknown.
enum class InstallStep { Game = 0, DirectX = 1, Provider = 2, Browser = 3, Account = 4, Finish = 5 };

class WelcomeFlow {
public:
    enum class State {
        Start, MainMenu, TypeMenu,
        TypicalGame, TypicalDirectX, TypicalProvider, TypicalBrowser, TypicalAccount, TypicalFinish,
        Advanced,
        ChooseSize, ChooseFolder, ReinstallCheck, SpaceCheck, MakeSubfolders, CopyFiles, RecordInstall,
        AccountSetup, AccountDone,
        End,
    };

    WelcomeFlow(FlowSetup setup, WelcomeUi& ui, WelcomeSystem& system);

    // Runs from Start to End.
    void run();
    State step(State state);

    int flag(InstallStep s) const { return flags_[size_t(s)]; }

private:
    enum class Caller { Typical, Advanced };
    enum class FinishResult { Stay, Done };

    void checkSystem();
    bool installed() const;
    std::filesystem::path installedFolder() const;
    // Where the game installation goes back to, and where it continues.
    State back() const { return caller_ == Caller::Typical ? State::TypeMenu : State::Advanced; }
    State afterGame() const { return caller_ == Caller::Typical ? State::TypicalDirectX : State::Advanced; }
    State afterAccount() const { return caller_ == Caller::Typical ? State::TypicalFinish : State::Advanced; }

    State mainMenu();
    State typeMenu();
    State advanced();
    State typicalDirectX();
    State chooseFolder();
    State reinstallCheck();
    State spaceCheck();
    State makeSubfolders();
    State copyFiles();
    State recordInstall();
    State accountSetup(bool nextStage);
    void installDirectX();
    FinishResult finish();
    bool startGame(const std::filesystem::path& folder);
    // The finishing steps of the copy: settings from the template, the uninstaller.
    bool finishCopy();
    void show(const std::string& caption, const std::string& text);
    bool yes(const std::string& caption, const std::string& text);
    uint64_t bytesNeeded() const;

    FlowSetup setup_;
    WelcomeUi& ui_;
    WelcomeSystem& system_;
    plat::InstallStore store_;
    std::array<int, 6> flags_{};
    Caller caller_ = Caller::Typical;
    InstallSize size_ = InstallSize::Typical;
    std::filesystem::path folder_;  // the chosen installation folder
    bool reinstallSameFolder_ = false;
};

}  // namespace ks::welcome
