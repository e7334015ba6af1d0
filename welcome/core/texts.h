/*
 * Declares the installer's strings as inline constexpr pointers, so each has one definition across
 * every file that includes this header. Texts that carry a folder, file name, message or number
 * are built by inline functions that return std::string. Captions sit next to their messages and
 * carry a Caption suffix. Nothing here holds state or decides when a text is shown.
 */
#pragma once
// Every text the installer shows, in one place. Captions and messages are the
// program's own wording; a few Linux-only texts (marked below) have no
// counterpart on the original platform.

#include <array>
#include <string>

namespace ks::welcome::text {

// Hover help of the dialogs, by string number.
inline constexpr const char* kHelp1 = "Install Elvara Online to your hard drive.";
inline constexpr const char* kHelp2 = "This option is not available for the public beta test.";
inline constexpr const char* kHelp3 =
    "You must have a browser installed in order to setup an Elvara Online Account (required), as well as to view "
    "KS documentation.";
inline constexpr const char* kHelp4 =
    "Elvara Online requires that DirectX version 3.0 be installed on your machine in order to run.";
inline constexpr const char* kHelp5 = "You must have an Elvara Online Account set up in order to play KS.";
inline constexpr const char* kHelp6 = "Click here to complete your installation of Elvara Online.";
inline constexpr const char* kHelp8 =
    "Click on a button to install the corresponding component required to run Elvara Online.";
inline constexpr const char* kHelp9 = "For advanced users.";
inline constexpr const char* kHelp10 = "This option is recommended for most users.";
inline constexpr const char* kHelp11 = "Select the type of installation you prefer.";
inline constexpr const char* kHelp12 = "Please select the installation size you would prefer.";
// The three size texts state 206MB, 45MB and 418MB as fixed text; nothing here computes those
// figures.
inline constexpr const char* kHelp15 =
    "Recommended for most users.  This option provides good game performance and takes up 206MB of space on your "
    "hard drive.";
inline constexpr const char* kHelp16 =
    "This option requires only 45MB of space on your hard drive but results in less than optimal game performance.";
inline constexpr const char* kHelp17 =
    "This option provides optimum game performance but takes up 418MB of space on your hard drive.";
inline constexpr const char* kHelp18 = "Continue with the installation of Elvara Online.";
inline constexpr const char* kHelp19 = "Go back to the previous screen.";
inline constexpr const char* kHelp31 = "Leaves the installation program.";

// Names of the steps (strings 20 to 24), used by the finish check.
inline constexpr std::array<const char*, 5> kStepNames = {
    "Install Elvara Online",
    "Install Direct X 3.0",
    "Install AT&T WorldNet or another Internet Service Provider",
    "Install a web browser",
    "Set up an Elvara Online account",
};

// Start.
inline constexpr const char* kAnotherInstance = "Another instance of Welcome is already running.";
// Caption of the text for the EXTERNAL keyword given without a folder.
inline constexpr const char* kWhereIsCdCaption = "Where is the Installation CD?";
inline constexpr const char* kWhereIsCd =
    "You have indicated the EXTERNAL keyword on the command line without designating the drive letter of your "
    "Elvara Online CD-ROM.\n\nPlease re-run this program and indicate the KS CD drive letter.";
inline constexpr const char* kDriveIncorrectCaption = "Installation Drive Incorrect";
// Its wording matches ImageProblem::DriveIncorrect, the result findImage gives when a folder named
// after EXTERNAL lacks the mark file.
inline constexpr const char* kDriveIncorrect =
    "The Elvara Online installation directory you have designated appears to be invalid.\n\nPlease verify that your "
    "Elvara Online CD is in the drive you designated, and then re-run this installation program with the correct "
    "command line.";
inline constexpr const char* kDriveNotFoundCaption = "Installation Drive Not Found";
// The counterpart without EXTERNAL, matching ImageProblem::NotFound.
inline constexpr const char* kDriveNotFound =
    "Could not find the Elvara Online installation CD.  Please verify that the CD is in the drive and that the "
    "drive is working properly.";
// A bare caption with no message of its own beside it.
inline constexpr const char* kErrorCaption = "ERROR";

// Installation type loop.
inline constexpr const char* kQuitInstallingCaption = "Quit Installing?";
// A yes/no question asked before leaving the installation type loop.
inline constexpr const char* kQuitWithoutInstalling = "Are you sure you want to Quit without installing?";

// Typical installation.
inline constexpr const char* kDetectedCaption = "Elvara Online Detected";
// YES means reinstall and NO means go on to the next step here, while in kDetectedAdvanced YES and
// NO only confirm or cancel the reinstall.
inline constexpr const char* kDetectedTypical =
    "Elvara Online appears to already be installed on your system.\n\nClick YES to re-install Elvara Online, or NO "
    "to proceed to the next step.";
inline constexpr const char* kDetectedAdvanced =
    "Elvara Online appears to already be installed on your system.\n\nAre you sure you want to reinstall Elvara "
    "Online?";
inline constexpr const char* kDirectXDetectedCaption = "DirectX Detected";
// Reinstalling is offered as optional here; in kInstallDirectX YES installs and NO skips.
inline constexpr const char* kDirectXDetected =
    "DirectX 3.0 appears to already be installed on your system.  You do not need to re-install it, but you may if "
    "you wish.\n\nClick YES to re-install DirectX 3.0, or NO to proceed to the next step.";
inline constexpr const char* kInstallDirectXCaption = "Install DirectX";
inline constexpr const char* kInstallDirectX =
    "I am unable to detect whether you have DirectX version 3.0 on your system.\nElvara Online requires DirectX "
    "version 3.0 in order to run.\n\nIf you do not have DirectX 3.0 on your system, click YES to install it "
    "now.\nClick NO to proceed to the next step without installing DirectX.";
inline constexpr const char* kReminderCaption = "Reminder";
// Ends with a newline, unlike most messages here.
inline constexpr const char* kReminder =
    "Please ensure that DirectX version 3.0 is installed on this system before attempting to run Elvara Online.\n";
inline constexpr const char* kInternetCaption = "Internet Access";
// Informational only; the text asks for no choice.
inline constexpr const char* kInternet =
    "Elvara Online requires that you have an Internet Service Provider in order to run.  Please ensure that you have "
    "Internet access before continuing with the installation.";
inline constexpr const char* kWebBrowserCaption = "Web Browser";
inline constexpr const char* kWebBrowser =
    "You must have a web browser installed on your system in order to successfully complete the next step in the "
    "installation.  Please ensure that you have a web browser before continuing with the installation.";
inline constexpr const char* kAccountDetectedCaption = "KS Account Detected";
// Ends in two newlines.
inline constexpr const char* kAccountDetected =
    "You appear to have already set up an Elvara Online account.  You do not need to set up a new account.\n\n";

// Game installation.
inline constexpr const char* kChangingDirsCaption = "Changing Directories On Reinstall";
// A yes/no question whose YES asks for the old installation to be removed before copying to the
// new folder.
inline constexpr const char* kChangingDirs =
    "WARNING : You have selected a directory other than the directory where Elvara Online has been previously "
    "installed.  It is recommended that KS be installed to only one directory on your system at a time, as only "
    "the most recent installation will work properly.\n\nWould you like for me to remove the old Elvara Online "
    "installation before installing to the new directory?";
inline constexpr const char* kCouldNotDeleteCaption = "Could Not Delete Old Directory";
// The text expects only an OK and says the installation proceeds after it.
inline constexpr const char* kCouldNotDelete =
    "An error occurred while attempting to delete the old Elvara Online directory.  I recommended that you attempt "
    "to delete this directory manually before continuing with the installation.\n\nClick OK to proceed with the "
    "installation.";
inline constexpr const char* kSpaceOnReinstallCaption = "Not Enough Space on Reinstall";
// OK continues and CANCEL goes back to the previous step, as the text states.
inline constexpr const char* kSpaceOnReinstall =
    "There does not appear to be enough space on the selected hard drive to install Elvara Online, but because you "
    "are installing over a previous installation, there may in fact be enough space.  It is recommended that you "
    "attempt to free up more space on this drive before proceeding.\n\nClick OK to continue with the installation, "
    "or CANCEL to go back to the previous step.";
inline constexpr const char* kNotEnoughSpaceCaption = "Not Enough Space";
// OK continues and CANCEL goes back to choose another drive; kStillNotEnough is the sharper
// version of the same choice.
inline constexpr const char* kNotEnoughSpace =
    "There is not enough space on the selected hard drive to install Elvara Online.\nPlease free up more space, "
    "then click OK to continue with the installation, or click CANCEL to go back and select a different drive.";
inline constexpr const char* kStillNotEnoughCaption = "Still Not Enough Space";
inline constexpr const char* kStillNotEnough =
    "There is still not enough space on the selected harddrive to install Elvara Online.  If this install program "
    "runs out of space while installing, the Elvara Online installation will be incomplete and KS may not work "
    "correctly.\n\nClick OK to ignore this warning and attempt the installation.\nClick CANCEL to go back and "
    "select different drive.";
// The path is put in double quotes as given: "/home/u/KS/music" yields ERROR : Unable to create
// the subdirectory "/home/u/KS/music". followed by the fixed request.
inline std::string subdirectoryFailed(const std::string& path) {
    return "ERROR : Unable to create the subdirectory \"" + path +
           "\".  This directory must be created in order for Elvara Online to install correctly.\n\nPlease attempt "
           "to rectify this problem before continuing with the installation.";
}
inline constexpr const char* kNoShortcutsCaption = "Can't Create Directory";
// Says the game still works without shortcuts, the case where makeMenuFolder returns false.
inline constexpr const char* kNoShortcuts =
    "Unable to create the Elvara Online directory on the Start Menu.\n\nNo shortcuts will be created "
    "automatically, but the game will function correctly.";
inline constexpr const char* kDriveNotReadyCaption = "Drive not ready";
// driveNotReady("/media/cd") begins "/media/cd is not accessible." and then the fixed second
// sentence.
inline std::string driveNotReady(const std::string& mountPoint) {
    return mountPoint + " is not accessible.\n\nThe device is not ready.";
}
inline constexpr const char* kNewDirectoryCaption = "New Directory";
// A yes/no question about creating a folder that does not exist yet.
inline constexpr const char* kNewDirectory = "This directory does not currently exist.\nWould you like to create this directory now?";

// DirectX step (on Linux: the client's runtime libraries).
inline constexpr const char* kDirectXErrorCaption = "DirectX Error";
// detail sits between the fixed opening and the closing request, with a blank line before the
// request.
inline std::string directXProblem(const std::string& detail) {
    return "DirectX Installation Problem: " + detail +
           "\n\nPlease ensure that DirectX is installed before attempting to play Elvara Online.";
}

// Web pages and the account.
inline constexpr const char* kEnsureConnectionCaption = "Ensure Connection";
// OK goes on to open the page and CANCEL stops the page from opening, as the text states.
inline constexpr const char* kEnsureConnection =
    "If you use a Dial-Up Connection to the Internet, please ensure that you are connected before clicking OK to "
    "proceed.  Click CANCEL to cancel opening the web page.";
// kAccountUpper and kAccountLower are the two halves of the account screen, before and after the
// browser is used.
inline constexpr const char* kAccountUpper =
    "Click OK to open your web browser to the Elvara Online Account Setup web site.  The browser will take a few "
    "moments to open and to load the site.  Once you have completed the account setup, close your web browser and "
    "return to this screen, where you should follow the instructions below.";
inline constexpr const char* kAccountLower =
    "Once you have setup your KS account, click NEXT in order to finish the installation, or  BACK to go back to an "
    "earlier step.";
inline constexpr const char* kBrowserErrorCaption = "Error";
// A failure to open a page, whereas kNoBrowser is for no browser at all.
inline constexpr const char* kBrowserError =
    "An error occurred while trying to view the HTML document or web site.\nPlease check to ensure that you have a "
    "connection to the Internet and that your web browser is working properly.";
inline constexpr const char* kNoBrowserCaption = "Error: No Web Browser";
inline constexpr const char* kNoBrowser =
    "It appears that you do not have a web browser currently installed.\nPlease click on the \"Install Web "
    "Browser\" button in order to install Netscape Navigator.";

// Finish.
inline constexpr const char* kIncompleteCaption = "Incomplete Installation";
// The head ends with a line of dashes, and kIncompleteTail begins with the full stop that closes
// the step list placed between them.
inline constexpr const char* kIncompleteHead =
    "You have not completed the following steps necessary to play Elvara Online:\n\t------\n";
inline constexpr const char* kIncompleteTail = ".\n\t------\nAre you sure you want to quit?";
inline constexpr const char* kCouldNotStartCaption = "Couldn't Start KS";
// dir is inserted as given, with no quotes.
inline std::string couldNotStartGame(const std::string& dir) {
    return "ERROR: Unable to locate the file ks.exe in directory: " + dir +
           "\n\nThe installation may be incomplete or corrupted.Try re-installing Elvara Online to correct this "
           "problem.";
}

// Copying.
inline constexpr const char* kNotEnoughRoomCaption = "Not Enough Room";
// OK continues after space is freed and CANCEL aborts, as the text states.
inline constexpr const char* kNotEnoughRoom =
    "The destination drive has run out of space.\n\nPlease free up more space on this drive, then click OK to "
    "continue with the installation, or click CANCEL to abort the installation now.";
inline constexpr const char* kCopyErrorCaption = "Error";
// file and systemMessage are inserted as given, and the text ends in a yes/no question about
// continuing.
inline std::string copyError(const std::string& file, const std::string& systemMessage) {
    return "An error occurred while copying the file " + file + ":\n\n" + systemMessage +
           "\nElvara Online will not be installed correctly without this file.\nWould you like to attempt to "
           "continue with the installation?";
}
// The confirmation asked before aborting the copy.
inline constexpr const char* kQuitCopying =
    "If you abort the installation now Elvara Online will not run correctly.\n\nAre you sure you want to abort?";
// Fixed text with no caption or inserted value.
inline constexpr const char* kCfgOpenFailed = "INTERNAL ERROR: Unable to open .cfg file";

// Linux only: refusals and failures the original platform could not meet.
inline constexpr const char* kFolderRefusedCaption = "Choose Directory";
// Names the same three faults fitsOneWord checks: white space, control characters and length. With
// maxChars 80, the text says "longer than 80 characters".
inline std::string folderHasWhiteSpace(const std::string& dir, size_t maxChars) {
    return "The directory \"" + dir + "\" contains white space or control characters, or is longer than " +
           std::to_string(maxChars) +
           " characters.\n\nElvara Online keeps this directory in its settings file as one word.  Please choose "
           "another directory.";
}
// The case where isSameOrInside(folder, image root) holds.
inline std::string folderInsideImage(const std::string& dir) {
    return "The directory \"" + dir +
           "\" is the installation image itself or lies inside it.\n\nPlease choose another directory.";
}
// Only the maximum size avoids this, because cdRomDataPathFor gives the image's game folder for
// every other size.
inline std::string imageHasWhiteSpace(const std::string& dir, size_t maxChars) {
    return "The installation image at \"" + dir +
           "\" lies in a folder whose name contains white space, or is longer than " + std::to_string(maxChars) +
           " characters.  Minimum and typical installations keep that folder in the settings file as one "
           "word.\n\nPlease choose the maximum installation, or run this program from another folder.";
}
// Same opening as copyError, but without the question about continuing.
inline std::string settingsFailed(const std::string& file, const std::string& systemMessage) {
    return "An error occurred while copying the file " + file + ":\n\n" + systemMessage;
}
inline constexpr const char* kRecordFailedCaption = "ERROR";
// store is inserted as given, naming where the values were to be written.
inline std::string recordFailed(const std::string& store) {
    return "Unable to record the Elvara Online installation in " + store +
           ".\n\nThe game files are in place, but Elvara Online will not find them.  Please re-run this program.";
}
inline constexpr const char* kCouldNotUninstallCaption = "Couldn't Start Uninstall";
inline std::string couldNotStartUninstaller(const std::string& path) {
    // path is inserted as given, followed by the request to reinstall.
    return "ERROR: Unable to start the uninstaller " + path + "\n\nPlease re-install Elvara Online to correct this problem.";
}
// libraries is inserted as one string, so any separator between names comes from the caller.
inline std::string runtimeMissing(const std::string& libraries) {
    return "The libraries Elvara Online needs are missing on this system: " + libraries +
           ".  Please install them with your system's package manager.";
}

}  // namespace ks::welcome::text
