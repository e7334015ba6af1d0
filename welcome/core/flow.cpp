/*
 * Runs the installer as a state machine. run calls step until End or until the front end stops,
 * and each handler asks through WelcomeUi and returns the next State. flags_ holds one value per
 * InstallStep: 1 done, 0 not done, -1 not known. The install path goes ChooseSize, ChooseFolder,
 * ReinstallCheck, SpaceCheck, MakeSubfolders, CopyFiles, RecordInstall, carrying size_, folder_
 * and reinstallSameFolder_ from step to step. caller_ records which menu began the path.
 */
#include "core/flow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/copy_dialog.h"
#include "core/directory_chooser.h"
#include "core/game_settings.h"
#include "core/install_record.h"
#include "core/paths.h"
#include "core/texts.h"
#include "platform/unique_fd.h"
#include "platform/writable_mapped_file.h"

namespace ks::welcome {
namespace {

// Uses stat, so a symbolic link to a folder counts as a folder.
bool isFolder(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies a program from the image under a temporary name and renames it into
// place, executable and writable by its owner; 0 or the error.
int copyProgram(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    // An error here is ignored. A missing parent shows up as the error of copy_file.
    std::filesystem::create_directories(to.parent_path(), ec);
    const std::filesystem::path partial = partialName(to);
    ::unlink(partial.c_str());
    std::filesystem::copy_file(from, partial, ec);
    if (!ec) std::filesystem::permissions(partial, std::filesystem::perms(0755), ec);
    // On disk before it takes the final name.
    if (!ec) {
        // With O_NOFOLLOW the open fails when the partial name is a symbolic link, and that
        // failure cancels the copy.
        plat::UniqueFd fd(::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid() || ::fsync(fd.get()) != 0) ec.assign(errno, std::generic_category());
    }
    if (!ec && !plat::replaceFile(partial, to)) ec.assign(errno, std::generic_category());
    if (ec) ::unlink(partial.c_str());
    // The value is 0 when every step succeeded. After any failure the partial file is removed.
    return ec.value();
}

}  // namespace

WelcomeFlow::WelcomeFlow(FlowSetup setup, WelcomeUi& ui, WelcomeSystem& system)
    : setup_(std::move(setup)), ui_(ui), system_(system), store_(setup_.storePath) {}

void WelcomeFlow::run() {
    State s = State::Start;
    while (s != State::End && !ui_.stopped()) s = step(s);
    ui_.typicalProgress(-1);
}

void WelcomeFlow::show(const std::string& caption, const std::string& text) { ui_.ask({caption, text, Buttons::Ok}); }

bool WelcomeFlow::yes(const std::string& caption, const std::string& text) {
    return ui_.ask({caption, text, Buttons::YesNo}) == Answer::Yes;
}

void WelcomeFlow::checkSystem() {
    // Game, DirectX and Browser are detected here. Provider and Account start at -1 and become 1
    // only when the user confirms them in the typical or account steps.
    flags_[size_t(InstallStep::Game)] = installed() ? 1 : 0;
    flags_[size_t(InstallStep::DirectX)] = system_.missingRuntimeLibraries().empty() ? 1 : 0;
    flags_[size_t(InstallStep::Provider)] = -1;
    flags_[size_t(InstallStep::Browser)] = system_.browserPresent() ? 1 : 0;
    flags_[size_t(InstallStep::Account)] = -1;
    flags_[size_t(InstallStep::Finish)] = 0;
}

bool WelcomeFlow::installed() const { return installedProgram(store_).has_value(); }

std::filesystem::path WelcomeFlow::installedFolder() const {
    auto exe = installedProgram(store_);
    return exe ? exe->parent_path() : std::filesystem::path();
}

WelcomeFlow::State WelcomeFlow::step(State s) {
    switch (s) {
    case State::Start:
        checkSystem();
        return installed() ? State::MainMenu : State::TypeMenu;
    case State::MainMenu: return mainMenu();
    case State::TypeMenu: return typeMenu();
    case State::TypicalGame:
        caller_ = Caller::Typical;
        ui_.typicalProgress(0);
        // Answering No keeps the existing installation and skips straight to the DirectX step. The
        // values passed to typicalProgress rise from 0 to 5 along the typical path.
        if (installed() && !yes(text::kDetectedCaption, text::kDetectedTypical)) return State::TypicalDirectX;
        return State::ChooseSize;
    case State::TypicalDirectX: return typicalDirectX();
    case State::TypicalProvider:
        ui_.typicalProgress(2);
        // Cancel leaves the typical path and returns to the type menu, where it can be started
        // again from the beginning.
        if (ui_.ask({text::kInternetCaption, text::kInternet, Buttons::OkCancel}) != Answer::Ok) return State::TypeMenu;
        flags_[size_t(InstallStep::Provider)] = 1;
        return State::TypicalBrowser;
    case State::TypicalBrowser:
        ui_.typicalProgress(3);
        if (ui_.ask({text::kWebBrowserCaption, text::kWebBrowser, Buttons::OkCancel}) != Answer::Ok) return State::TypeMenu;
        return State::TypicalAccount;
    case State::TypicalAccount:
        ui_.typicalProgress(4);
        caller_ = Caller::Typical;
        // Account is 1 only after openWebPage succeeded in accountSetup, so a second typical run
        // skips the account pages.
        if (flags_[size_t(InstallStep::Account)] == 1) {
            show(text::kAccountDetectedCaption, text::kAccountDetected);
            return State::TypicalFinish;
        }
        return State::AccountSetup;
    case State::TypicalFinish:
        ui_.typicalProgress(5);
        if (finish() == FinishResult::Stay) {
            ui_.typicalProgress(-1);
            return State::TypeMenu;
        }
        return State::End;
    case State::Advanced: return advanced();
    case State::ChooseSize: {
        auto size = ui_.installSize();
        // No size chosen means the user went back, so the previous menu is shown again.
        if (!size) return back();
        size_ = *size;
        return State::ChooseFolder;
    }
    case State::ChooseFolder: return chooseFolder();
    case State::ReinstallCheck: return reinstallCheck();
    case State::SpaceCheck: return spaceCheck();
    case State::MakeSubfolders: return makeSubfolders();
    case State::CopyFiles: return copyFiles();
    case State::RecordInstall: return recordInstall();
    case State::AccountSetup: return accountSetup(false);
    case State::AccountDone: return accountSetup(true);
    case State::End: return State::End;
    }
    return State::End;
}

WelcomeFlow::State WelcomeFlow::mainMenu() {
    switch (ui_.mainMenu()) {
    case MenuChoice::PlayKs:
        // When the launcher cannot be started, the user stays in the main menu after the error is
        // shown.
        return startGame(installedFolder()) ? State::End : State::MainMenu;
    case MenuChoice::Uninstall: {
        std::filesystem::path uninstaller = store_.read(kUninstallKey, "UninstallString").value_or("");
        // Without a recorded uninstaller, the copy that finishCopy placed in userData is started.
        if (uninstaller.empty()) uninstaller = setup_.userData / kUninstallProgram;
        if (system_.startProgram(uninstaller, {uninstaller.string()})) return State::End;
        show(text::kCouldNotUninstallCaption, text::couldNotStartUninstaller(uninstaller.string()));
        return State::MainMenu;
    }
    case MenuChoice::Reinstall: return State::TypeMenu;
    case MenuChoice::Exit: return State::End;
    }
    return State::End;
}

WelcomeFlow::State WelcomeFlow::typeMenu() {
    switch (ui_.installType()) {
    case TypeChoice::Typical: return State::TypicalGame;
    case TypeChoice::Advanced: return State::Advanced;
    case TypeChoice::Quit:
        return yes(text::kQuitInstallingCaption, text::kQuitWithoutInstalling) ? State::End : State::TypeMenu;
    }
    return State::End;
}

WelcomeFlow::State WelcomeFlow::advanced() {
    caller_ = Caller::Advanced;
    switch (ui_.advancedInstall()) {
    case AdvancedChoice::InstallGame:
        if (installed() && !yes(text::kDetectedCaption, text::kDetectedAdvanced)) return State::Advanced;
        return State::ChooseSize;
    case AdvancedChoice::InstallDirectX: installDirectX(); return State::Advanced;
    case AdvancedChoice::SetupAccount: return State::AccountSetup;
    case AdvancedChoice::Finish: return finish() == FinishResult::Done ? State::End : State::Advanced;
    case AdvancedChoice::Back: return State::TypeMenu;
    }
    return State::End;
}

WelcomeFlow::State WelcomeFlow::typicalDirectX() {
    ui_.typicalProgress(1);
    int& present = flags_[size_t(InstallStep::DirectX)];
    // Already present: the user is asked whether to check again, and No skips the check. A value
    // of 0 goes straight to installDirectX.
    if (present == 1 && !yes(text::kDirectXDetectedCaption, text::kDirectXDetected)) return State::TypicalProvider;
    if (present == -1 && !yes(text::kInstallDirectXCaption, text::kInstallDirectX)) {
        show(text::kReminderCaption, text::kReminder);
        return State::TypicalProvider;
    }
    installDirectX();
    return State::TypicalProvider;
}

// There is nothing to install here: the check is made again and what is missing is named.
void WelcomeFlow::installDirectX() {
    std::vector<std::string> missing = system_.missingRuntimeLibraries();
    if (missing.empty()) {
        flags_[size_t(InstallStep::DirectX)] = 1;
        return;
    }
    std::string names;
    // Names are joined with ", ". For example, missing A and B gives "A, B".
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    flags_[size_t(InstallStep::DirectX)] = 0;
    show(text::kDirectXErrorCaption, text::directXProblem(text::runtimeMissing(names)));
}

WelcomeFlow::State WelcomeFlow::chooseFolder() {
    std::filesystem::path proposed = installed() ? installedFolder() : defaultInstallFolder();
    DirectoryChooser chooser(system_.drives(), proposed, ui_);
    auto typed = ui_.chooseDirectory(chooser);
    if (!typed) return back();
    // Each refusal in this method returns to ChooseSize, so the size is asked again before a new
    // folder is chosen.
    if (!printable(*typed) || typed->empty()) {
        show(text::kFolderRefusedCaption, text::folderHasWhiteSpace(*typed, maxSettingsPathChars()));
        return State::ChooseSize;
    }
    std::filesystem::path folder = normalFolder(*typed);
    if (isSameOrInside(folder, setup_.imageRoot)) {
        show(text::kFolderRefusedCaption, text::folderInsideImage(folder.string()));
        return State::ChooseSize;
    }
    // ks.cfg keeps CdRomDataPath whole as one word: the installation (its real
    // path, as written) for maximum, the image otherwise. Refused before
    // anything is copied.
    if (size_ == InstallSize::Maximum && !fitsOneWord(realPath(folder).string())) {
        show(text::kFolderRefusedCaption, text::folderHasWhiteSpace(realPath(folder).string(), maxSettingsPathChars()));
        return State::ChooseSize;
    }
    if (size_ != InstallSize::Maximum && !fitsOneWord(setup_.source.string())) {
        show(text::kFolderRefusedCaption, text::imageHasWhiteSpace(setup_.source.string(), maxSettingsPathChars()));
        return State::ChooseSize;
    }
    if (!isFolder(folder)) {
        if (!yes(text::kNewDirectoryCaption, text::kNewDirectory)) return State::ChooseSize;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // When the folder could not be created, the user is sent back without any message.
        if (!isFolder(folder)) return State::ChooseSize;
    }
    // The real path is kept, so the later samePlace comparison and all writes use the resolved
    // folder.
    folder_ = realPath(folder);
    return State::ReinstallCheck;
}

WelcomeFlow::State WelcomeFlow::reinstallCheck() {
    reinstallSameFolder_ = false;
    if (!installed()) return State::SpaceCheck;
    std::filesystem::path old = installedFolder();
    // Reinstalling into the same folder keeps the files. Only cache.ks is removed, and only when
    // it is a regular file; lstat leaves a symbolic link with that name alone.
    if (samePlace(old, folder_)) {
        reinstallSameFolder_ = true;
        struct stat st {};
        std::filesystem::path cache = folder_ / "cache.ks";
        if (::lstat(cache.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(cache.c_str());
        return State::SpaceCheck;
    }
    // Yes removes the old installation, and a failure only warns. No leaves it in place. Cancel
    // and any other answer go back to choosing a size.
    switch (ui_.ask({text::kChangingDirsCaption, text::kChangingDirs, Buttons::YesNoCancel})) {
    case Answer::Yes:
        if (removeOldInstallation(old, folder_) != RemoveResult::Removed)
            show(text::kCouldNotDeleteCaption, text::kCouldNotDelete);
        return State::SpaceCheck;
    case Answer::No: return State::SpaceCheck;
    default: return State::ChooseSize;
    }
}

// Adds up the sizes of the image files this size copies. Files that are missing or are not regular
// files count as 0, and nothing already in the destination is subtracted.
uint64_t WelcomeFlow::bytesNeeded() const {
    uint64_t total = 0;
    for (const auto* list : listsFor(size_))
        for (const std::string& name : *list) {
            struct stat st {};
            if (::stat((setup_.source / name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) total += uint64_t(st.st_size);
        }
    return total;
}

WelcomeFlow::State WelcomeFlow::spaceCheck() {
    const uint64_t needed = bytesNeeded();
    for (int asked = 0;; ++asked) {
        auto free = system_.freeBytes(folder_);
        // When free space cannot be found out, the copy goes ahead without any warning.
        if (!free || *free >= needed) return State::MakeSubfolders;
        Box box{text::kStillNotEnoughCaption, text::kStillNotEnough, Buttons::OkCancel};
        if (reinstallSameFolder_)
            box = {text::kSpaceOnReinstallCaption, text::kSpaceOnReinstall, Buttons::OkCancel};
        else if (asked == 0)
            box = {text::kNotEnoughSpaceCaption, text::kNotEnoughSpace, Buttons::OkCancel};
        // For a new folder, the first shortfall shows NotEnoughSpace, and OK checks again. A
        // second shortfall shows StillNotEnough, and OK then goes ahead anyway. A same-folder
        // reinstall asks only once. Cancel always returns to choosing the folder.
        if (ui_.ask(box) != Answer::Ok) return State::ChooseFolder;
        // OK on the first warning checks again; on the others it goes on regardless.
        if (reinstallSameFolder_ || asked > 0) return State::MakeSubfolders;
    }
}

WelcomeFlow::State WelcomeFlow::makeSubfolders() {
    for (const char* sub : {"music", "patch"}) {
        std::filesystem::path p = folder_ / sub;
        struct stat st {};
        // lstat does not accept a symbolic link as the folder. mkdir then fails because the name
        // exists, and the failure is only shown; the copy goes on.
        if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (::mkdir(p.c_str(), 0755) != 0) show(text::kErrorCaption, text::subdirectoryFailed(p.string()));
    }
    return State::CopyFiles;
}

bool WelcomeFlow::finishCopy() {
    // These run in a fixed order: the settings template, then CdRomDataPath, then the uninstaller.
    // The first failure shows its error and returns false, which skips the steps after it.
    if (int e = installSettingsTemplate(setup_.source, folder_, size_)) {
        show(text::kCopyErrorCaption, text::settingsFailed(templateFor(size_), std::strerror(e)));
        return false;
    }
    std::string dataPath = cdRomDataPathFor(size_, setup_.source, folder_).string();
    WriteSettingResult r = setConfigValue(folder_, kCdRomDataPathKey, dataPath);
    if (r == WriteSettingResult::NoSettingsFile) {
        show(text::kErrorCaption, text::kCfgOpenFailed);
        return false;
    }
    if (r != WriteSettingResult::Replaced && r != WriteSettingResult::Appended) {
        // EIO is used when errno is 0, so the message always names some error.
        show(text::kCopyErrorCaption, text::settingsFailed(kUserSettingsFileName, std::strerror(errno ? errno : EIO)));
        return false;
    }
    if (int e = copyProgram(setup_.source / kUninstallProgram, setup_.userData / kUninstallProgram)) {
        show(text::kCopyErrorCaption, text::settingsFailed(kUninstallProgram, std::strerror(e)));
        return false;
    }
    return true;
}

WelcomeFlow::State WelcomeFlow::copyFiles() {
    // A killed run may have left partial files of files this size does not copy.
    removePartialFiles(folder_);
    CopyPlan plan;
    plan.source = setup_.source;
    plan.destination = folder_;
    for (const auto* list : listsFor(size_)) plan.lists.push_back(*list);
    plan.chunkBytes = setup_.copyChunkBytes;
    plan.fault = setup_.copyFault;
    CopyJob job(std::move(plan));
    // finishCopy is handed to CopyDialog as its callback. A failed copy or callback leads to
    // back() instead of recording the installation.
    CopyDialog dialog(job, ui_, [this] { return finishCopy(); });
    return ui_.copyFiles(dialog) ? State::RecordInstall : back();
}

WelcomeFlow::State WelcomeFlow::recordInstall() {
    InstallRecord record{folder_, setup_.imageRoot, setup_.userData / kUninstallProgram};
    // Missing menu entries only warn. Recording the installation is what decides whether this step
    // succeeds.
    if (!makeMenuFolder(setup_.applications) || !writeShortcuts(setup_.applications, record))
        show(text::kNoShortcutsCaption, text::kNoShortcuts);
    bool ok = writeClientDirNote(setup_.userData, folder_) && recordInstallation(store_, record);
    if (!ok) {
        // Menu entries would start a game that is not recorded.
        removeShortcuts(setup_.applications);
        show(text::kRecordFailedCaption, text::recordFailed(store_.path()));
        return back();
    }
    // The Game step is marked done only after the installation has been recorded.
    flags_[size_t(InstallStep::Game)] = 1;
    return afterGame();
}

WelcomeFlow::State WelcomeFlow::accountSetup(bool nextStage) {
    switch (ui_.accountSetup(nextStage)) {
    case AccountChoice::Back: return back();
    // Next on the first account page shows that page again. Next on the second page moves on
    // through afterAccount.
    case AccountChoice::Next: return nextStage ? afterAccount() : State::AccountSetup;
    case AccountChoice::Ok:
        if (nextStage) return State::AccountDone;
        if (ui_.ask({text::kEnsureConnectionCaption, text::kEnsureConnection, Buttons::OkCancel}) != Answer::Ok)
            return State::AccountSetup;
        // When the page cannot be opened, the message depends on whether a browser was detected.
        // The Account step stays not done.
        if (!system_.openWebPage(setup_.accountAddress)) {
            if (flags_[size_t(InstallStep::Browser)] == 1)
                show(text::kBrowserErrorCaption, text::kBrowserError);
            else
                show(text::kNoBrowserCaption, text::kNoBrowser);
            return State::AccountSetup;
        }
        flags_[size_t(InstallStep::Account)] = 1;
        return State::AccountDone;
    }
    return State::End;
}

bool WelcomeFlow::startGame(const std::filesystem::path& folder) {
    // The launcher starts the client in its own folder.
    std::filesystem::path launcher = folder / kLauncherProgram;
    if (system_.startProgram(launcher, {launcher.string()})) return true;
    show(text::kCouldNotStartCaption, text::couldNotStartGame(folder.string()));
    return false;
}

WelcomeFlow::FinishResult WelcomeFlow::finish() {
    // The steps that can be completed here; the provider step has nothing to
    // install or detect, and the finish step is this check itself.
    static constexpr InstallStep kCounted[] = {InstallStep::Game, InstallStep::DirectX, InstallStep::Browser,
                                               InstallStep::Account};
    std::string missing;
    // Every counted step that is not 1 is named, and the names are separated by "...\n\n".
    for (InstallStep s : kCounted) {
        if (flags_[size_t(s)] == 1) continue;
        if (!missing.empty()) missing += "...\n\n";
        missing += text::kStepNames[size_t(s)];
    }
    if (!missing.empty()) {
        std::string question = text::kIncompleteHead + missing + text::kIncompleteTail;
        // Yes means finish without the missing steps. It ends the flow, but the Finish step stays
        // not done.
        if (!yes(text::kIncompleteCaption, question)) return FinishResult::Stay;
        return FinishResult::Done;
    }
    flags_[size_t(InstallStep::Finish)] = 1;
    // The game is offered again until it starts, the user picks something else, or the front end
    // stops.
    while (ui_.finishedInstalling() == FinishedChoice::RunKs && !ui_.stopped()) {
        if (startGame(installedFolder())) break;
    }
    return FinishResult::Done;
}

}  // namespace ks::welcome
