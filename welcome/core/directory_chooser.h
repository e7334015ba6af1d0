#pragma once
// "Choose Directory" apart from drawing it: the path box, the folder list
// (the folders from the drive's root down to the current one, then the
// current folder's subfolders) and the drive list. Choosing a drive that
// cannot be entered asks "Drive not ready" (Retry/Cancel) through the front
// end; Cancel keeps the drive chosen before.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/drives.h"
#include "core/ui.h"

namespace ks::welcome {

class DirectoryChooser {
public:
    static constexpr size_t kNoDrive = size_t(-1);
    static constexpr size_t kMaxSubfolders = 2000;

    // Opens on the proposed folder, or on its nearest parent that can be
    // entered when it does not exist yet; the path box shows the proposal.
    DirectoryChooser(std::vector<Drive> drives, const std::filesystem::path& proposed, WelcomeUi& ui);

    const std::vector<Drive>& drives() const { return drives_; }
    // The drive holding the current folder (kNoDrive when none does).
    size_t drive() const { return drive_; }
    const std::filesystem::path& folder() const { return folder_; }
    // From the drive's root down to the current folder.
    const std::vector<std::filesystem::path>& openFolders() const { return openFolders_; }
    // The current folder's subfolders, sorted; none means "no directories found".
    const std::vector<std::string>& subfolders() const { return subfolders_; }

    const std::string& pathBox() const { return path_; }
    void setPathBox(std::string text) { path_ = std::move(text); }

    // Chooses drive i, asking while it cannot be entered; true when it is now the current drive.
    bool chooseDrive(size_t i);
    // Enters a subfolder of the current folder, or one of the open folders;
    // the path box follows. False (nothing changes) when it cannot be entered.
    bool openSubfolder(const std::string& name);
    bool openFolder(std::filesystem::path folder);  // a copy: it may be one of openFolders()

    // A folder can be entered: it is a folder we may list and pass through.
    static bool canEnter(const std::filesystem::path& folder);

private:
    void enter(std::filesystem::path folder);

    std::vector<Drive> drives_;
    WelcomeUi& ui_;
    size_t drive_ = kNoDrive;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> openFolders_;
    std::vector<std::string> subfolders_;
    std::string path_;
};

}  // namespace ks::welcome
