#pragma once
// What a front end of the installer provides: message boxes and the dialogs
// of the flow. Every call is made on the main thread and returns the player's
// answer; the flow decides what happens next.

#include <filesystem>
#include <optional>
#include <string>

#include "core/file_lists.h"

namespace ks::welcome {

class CopyDialog;
class DirectoryChooser;

enum class Answer { Ok, Cancel, Yes, No, Retry };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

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
    // The full-screen backdrop behind the dialogs, once the image is found;
    // its pictures lie in the image's art folder.
    virtual void openBackdrop(const std::filesystem::path& artFolder) {}
    virtual Answer ask(const Box& box) = 0;
    virtual MenuChoice mainMenu() = 0;
    virtual TypeChoice installType() = 0;
    virtual AdvancedChoice advancedInstall() = 0;
    // "Selection Installation Size"; nothing for "< Back".
    virtual std::optional<InstallSize> installSize() = 0;
    // "Choose Directory" on the chooser's proposed folder: the path box as
    // the player leaves it with "Next >"; nothing for "< Back".
    virtual std::optional<std::string> chooseDirectory(DirectoryChooser& chooser) = 0;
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
