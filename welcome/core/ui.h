#pragma once
// What a front end of the installer provides: message boxes and the dialogs
// of the flow. Every call is made on the main thread and returns the player's
// answer; the flow decides what happens next.

#include <optional>
#include <string>

#include "core/file_lists.h"

namespace ks::welcome {

class CopyDialog;

enum class Answer { Ok, Cancel, Yes, No };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

struct Box {
    std::string caption;
    std::string text;
    Buttons buttons = Buttons::Ok;
};

enum class MenuChoice { PlayKs, Reinstall, Uninstall, Exit };            // "Elvara Online"
enum class TypeChoice { Typical, Advanced, Quit };                       // "Select Installation Type"
enum class AdvancedChoice { InstallGame, InstallDirectX, SetupAccount, Finish, Back };  // "Advanced Install"
enum class AccountChoice { Ok, Next, Back };                             // "KS Account Setup"
enum class FinishedChoice { RunKs, Exit };                               // "Finished Installing"

class WelcomeUi {
public:
    virtual ~WelcomeUi() = default;
    virtual Answer ask(const Box& box) = 0;
    virtual MenuChoice mainMenu() = 0;
    virtual TypeChoice installType() = 0;
    virtual AdvancedChoice advancedInstall() = 0;
    // "Selection Installation Size"; nothing for "< Back".
    virtual std::optional<InstallSize> installSize() = 0;
    // "Choose Directory" proposing a folder; nothing for "< Back".
    virtual std::optional<std::string> chooseDirectory(const std::string& proposed) = 0;
    // "KS Account Setup": first with only OK enabled, then (nextStage) with "Next >" instead.
    virtual AccountChoice accountSetup(bool nextStage) = 0;
    virtual FinishedChoice finishedInstalling() = 0;
    // Shows "Copying Files...", starts the dialog and drives it until it
    // closes; true when it closed with OK.
    virtual bool copyFiles(CopyDialog& dialog) = 0;
    // "Installation Progress" of the typical installation: highlights step 0..5; -1 closes it.
    virtual void typicalProgress(int step) {}
    // True once the front end cannot go on (a scripted run met something unscripted).
    virtual bool stopped() const { return false; }
};

}  // namespace ks::welcome
