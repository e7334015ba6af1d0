// The installer's flow driven by scripts, on a small image with a fake system:
// fresh installs, the finish check, free space, reinstalling, failures while
// copying and what each leaves recorded.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/install_record.h"
#include "core/paths.h"
#include "headless/scripted_ui.h"
#include "image_fixture.h"
#include "platform/install_store.h"

namespace ks::welcome {
namespace {

namespace fs = std::filesystem;
using test::FakeSystem;
using test::ImageFixture;
using test::readFile;

// The result of one scripted run: the text the scripted interface recorded, and whether it reports
// the script as completed.
struct Outcome {
    std::string transcript;
    bool completed = false;
};

class FlowTest : public ::testing::Test {
protected:
    fs::path game() const { return image.root / "game"; }

    // A script that fails to parse is reported as a test failure, but the run still goes ahead
    // with the lines vector as parseScript left it.
    Outcome run(const std::string& script) {
        std::vector<ScriptLine> lines;
        std::string error;
        EXPECT_TRUE(parseScript(script, lines, error)) << error;
        ScriptedUi ui(lines);
        // The copy tick is set to 1 for every run.
        ui.setCopyTick(1);
        // Each run builds a fresh interface and flow over the same setup and system object. A
        // later run therefore sees what earlier runs left on disk and in the store.
        WelcomeFlow flow(setup, ui, system);
        flow.run();
        return {ui.transcriptText(), ui.completed()};
    }

    // Reads the install store back from setup.storePath; an empty optional means the value is not
    // there.
    std::optional<std::string> stored(const char* section, const char* name) const {
        return plat::InstallStore(setup.storePath).read(section, name);
    }

    // A completed minimum installation into game().
    void install() {
        // The script takes the advanced path, installs the minimum size into game(), confirms the
        // new folder, copies, then backs out and confirms quitting. A stored ExePath shows that
        // the record was written.
        Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + game().string() +
                    "\nbox yes New Directory\ncopy\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
        ASSERT_TRUE(r.completed) << r.transcript;
        ASSERT_TRUE(stored(plat::kInstallKey, "ExePath"));
    }

    // Declared before setup so that it is constructed first: setup is initialised from
    // image.setup(), and members are built in declaration order.
    ImageFixture image;
    FlowSetup setup = image.setup();
    // Tests set its fields before a run (free, driveList, missing) and read its fields after it
    // (opened, started).
    FakeSystem system;
};

TEST_F(FlowTest, TypicalInstallationFromStartToRunKs) {
    // Each line answers one screen or box in order. A box line names the caption it expects, so a
    // different box from the flow stops the run.
    Outcome r = run("type typical\n"
                "size typical\n"
                "folder " + game().string() + "\n"
                "box yes New Directory\n"
                "copy\n"
                "box no DirectX Detected\n"
                "box ok Internet Access\n"
                "box ok Web Browser\n"
                "account ok\n"
                "box ok Ensure Connection\n"
                "account next\n"
                "finished run\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_EQ(stored(plat::kInstallKey, "ExePath"), (game() / "client").string());
    // The image path is stored with a trailing slash.
    EXPECT_EQ(stored(plat::kInstallKey, "InstCDPath"), image.image.string() + "/");
    EXPECT_EQ(stored(plat::kInstallKey, "StartExePath"), (game() / "ks").string());
    EXPECT_EQ(stored(kUninstallKey, "UninstallString"), (setup.userData / "KSUninstall").string());
    // The template with the image as CdRomDataPath in place of its own line.
    EXPECT_EQ(readFile(game() / "ks.cfg"), "HdUsage=reg\r\nCdRomDataPath=" + image.source.string() + "\r\nSound=on");
    EXPECT_EQ(readFile(game() / "anim.kdt"), readFile(image.source / "anim.kdt"));
    // map0.kdt comes only with a maximum installation, so a typical one leaves it out.
    EXPECT_FALSE(fs::exists(game() / "map0.kdt"));
    EXPECT_TRUE(fs::is_directory(game() / "patch"));
    EXPECT_EQ(readFile(setup.userData / "ksclient.dir"), game().string());
    EXPECT_TRUE(fs::exists(setup.applications / "elvara-online/elvara-online.desktop"));
    // Exactly one thing was opened through the system object, and the only program started is the
    // installed ks.
    EXPECT_EQ(system.opened.size(), 1u);
    EXPECT_EQ(system.started, std::vector<std::string>{(game() / "ks").string()});
}

TEST_F(FlowTest, QuittingBeforeTheAccountStepListsWhatIsMissing) {
    // The first Incomplete Installation box is answered no, which returns to the advanced menu.
    // The second finish is answered yes, and that ends the run.
    Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + game().string() +
                "\nbox yes New Directory\ncopy\n"
                "advanced finish\nbox no Incomplete Installation\n"
                "advanced finish\nbox yes Incomplete Installation\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    // The transcript writes newlines and tabs as escaped \n and \t, hence the doubled backslashes.
    // Only the account step should be listed as missing.
    EXPECT_NE(r.transcript.find("You have not completed the following steps necessary to play Elvara Online:\\n"
                                "\\t------\\nSet up an Elvara Online account.\\n\\t------\\nAre you sure you want to quit?"),
              std::string::npos)
        << r.transcript;
    // The install step must be absent from the list, since the copy was completed.
    EXPECT_EQ(r.transcript.find("Install Elvara Online..."), std::string::npos);
    EXPECT_TRUE(system.started.empty());
}

TEST_F(FlowTest, ACompleteInstallationSaysSo) {
    // The first run installs. The second reopens through the menu's reinstall choice and completes
    // only the account step.
    install();
    Outcome r = run("menu reinstall\ntype advanced\nadvanced account\naccount ok\nbox ok Ensure Connection\naccount next\n"
                "advanced finish\nfinished exit\n");
    EXPECT_TRUE(r.completed) << r.transcript;
    EXPECT_EQ(r.transcript.find("Incomplete Installation"), std::string::npos);
}

TEST_F(FlowTest, TooLittleSpaceWarnsTwiceThenInstalls) {
    // 1000 bytes is far below what the minimum lists need, so both warnings appear. Answering ok
    // to each goes on to copy anyway.
    system.free = 1000;
    Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + game().string() +
                "\nbox yes New Directory\n"
                "box ok Not Enough Space\nbox ok Still Not Enough Space\ncopy\n"
                "advanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    // The record is written, so the warnings do not stop the installation.
    EXPECT_TRUE(stored(plat::kInstallKey, "ExePath"));
}

TEST_F(FlowTest, TooLittleSpaceCancelGoesBackToTheFolder) {
    // Cancel on the first warning returns to the folder screen instead of copying, so nothing is
    // recorded.
    system.free = 1000;
    Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + game().string() +
                "\nbox yes New Directory\nbox cancel Not Enough Space\nfolder back\nadvanced back\ntype quit\n"
                "box yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_FALSE(stored(plat::kInstallKey, "ExePath"));
}

TEST_F(FlowTest, FreeSpaceIsMeasuredAgainstTheChosenLists) {
    // 85 base files of 4 KiB fit; the maximum lists do not.
    system.free = uint64_t(4096) * (baseList().size() + 1);
    Outcome r = run("type advanced\nadvanced game\nsize maximum\nfolder " + game().string() +
                "\nbox yes New Directory\nbox cancel Not Enough Space\nfolder back\n"
                "advanced game\nsize minimum\nfolder " + game().string() + "\ncopy\n"
                "advanced back\ntype quit\nbox yes Quit Installing?\n");
    EXPECT_TRUE(r.completed) << r.transcript;
}

TEST_F(FlowTest, ReinstallIntoTheSameFolderKeepsItAndDropsTheCache) {
    install();
    // The reinstall must drop cache.ks, while chardata.kdt, the player's own file, keeps its text.
    test::writeFile(game() / "cache.ks", "cache", fs::perms::owner_all);
    test::writeFile(game() / "chardata.kdt", "mine", fs::perms::owner_all);
    // folder default accepts the offered folder, the old installation's own, so no New Directory
    // box appears.
    Outcome r = run("menu reinstall\ntype advanced\nadvanced game\nbox yes Elvara Online Detected\nsize minimum\n"
                "folder default\ncopy\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_FALSE(fs::exists(game() / "cache.ks"));
    EXPECT_EQ(readFile(game() / "chardata.kdt"), "mine");
}

TEST_F(FlowTest, ReinstallElsewhereRemovesOnlyTheOldInstallersFiles) {
    install();
    fs::path other = image.root / "other";
    test::writeFile(game() / "chardata.kdt", "mine", fs::perms::owner_all);
    test::writeFile(image.root / "outside.txt", "keep", fs::perms::owner_all);
    fs::remove(game() / "readme.txt");
    // readme.txt becomes a link to a file outside the folder. Removing the old installation must
    // delete the link, not its target.
    fs::create_symlink(image.root / "outside.txt", game() / "readme.txt");
    Outcome r = run("menu reinstall\ntype advanced\nadvanced game\nbox yes Elvara Online Detected\nsize minimum\n"
                "folder " + other.string() + "\nbox yes New Directory\nbox yes Changing Directories On Reinstall\n"
                "copy\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_EQ(readFile(game() / "chardata.kdt"), "mine");
    EXPECT_EQ(readFile(image.root / "outside.txt"), "keep");
    // client and the music folder came from the installer and are gone, and the record now points
    // at the new folder.
    EXPECT_FALSE(fs::exists(game() / "client"));
    EXPECT_FALSE(fs::exists(game() / "music"));
    EXPECT_EQ(stored(plat::kInstallKey, "ExePath"), (other / "client").string());
}

TEST_F(FlowTest, ReinstallElsewhereAnsweredNoKeepsTheOldInstallation) {
    install();
    fs::path other = image.root / "other";
    // Answering no to the move keeps the old folder, and the new copy is made as well.
    Outcome r = run("menu reinstall\ntype advanced\nadvanced game\nbox yes Elvara Online Detected\nsize minimum\n"
                "folder " + other.string() + "\nbox yes New Directory\nbox no Changing Directories On Reinstall\n"
                "copy\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_TRUE(fs::exists(game() / "client"));
    EXPECT_TRUE(fs::exists(other / "client"));
}

TEST_F(FlowTest, ReinstallIntoAFolderInsideTheOldOneDeletesNothing) {
    install();
    fs::path inner = game() / "inner";
    // The new folder lies inside the old one, so deleting the old folder is refused with a box and
    // both installations remain.
    Outcome r = run("menu reinstall\ntype advanced\nadvanced game\nbox yes Elvara Online Detected\nsize minimum\n"
                "folder " + inner.string() + "\nbox yes New Directory\nbox yes Changing Directories On Reinstall\n"
                "box ok Could Not Delete Old Directory\ncopy\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_TRUE(fs::exists(game() / "client"));
    EXPECT_TRUE(fs::exists(inner / "client"));
}

// One row of the copy fault table: the errno injected, whether it hits a write or a read of
// hues.kdt, the script's answers to the box it raises, and what must be on disk and in the store
// afterwards.
struct FaultCase {
    const char* name;
    int error;
    bool onWrite;
    std::string answers;  // script lines after "copy"
    // True when both the ExePath record and ks.cfg must exist.
    bool recorded;
    bool fileThere;       // the failing file is installed
};

const std::vector<FaultCase>& faultCases() {
    // Built once on the first call and shared by the instantiation and each test. ENOSPC answered
    // ok retries and installs everything. EDQUOT or EFBIG answered cancel stop the install. EIO
    // answered yes skips the file but still records, and answered no records nothing.
    static const std::vector<FaultCase> cases = {
        {"DiskFullThenOk", ENOSPC, true, "box ok Not Enough Room\n", true, true},
        {"QuotaFullThenCancel", EDQUOT, true, "box cancel Not Enough Room\n", false, false},
        {"ReadErrorThenYes", EIO, false, "box yes Error\n", true, false},
        {"ReadErrorThenNo", EIO, false, "box no Error\n", false, false},
        // A file-size limit is met like a full disk.
        {"FileSizeLimitThenCancel", EFBIG, true, "box cancel Not Enough Room\n", false, false},
    };
    return cases;
}

// The parameter is an index into faultCases().
class FaultTable : public FlowTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(FaultTable, ResultFilesAndRecord) {
    const FaultCase& c = faultCases()[GetParam()];
    int calls = 0;
    setup.copyFault = [&](const std::string& name, bool write) {
        // Because && stops early, calls counts only hues.kdt calls in the chosen direction. The
        // second of those (calls 0, then 1) fails once, so a retry is not failed again.
        return name == "hues.kdt" && write == c.onWrite && calls++ == 1 ? c.error : 0;
    };
    Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + game().string() + "\nbox yes New Directory\ncopy\n" +
                c.answers + "advanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_EQ(stored(plat::kInstallKey, "ExePath").has_value(), c.recorded);
    EXPECT_EQ(fs::exists(game() / "hues.kdt"), c.fileThere);
    // ks.cfg is written exactly when the installation is recorded.
    EXPECT_EQ(fs::exists(game() / "ks.cfg"), c.recorded);
    // Every case, cancelled or not, must leave no partial file.
    EXPECT_TRUE(ImageFixture::partialFiles(game()).empty());
    if (c.error == EIO) {
        // The box text names the file, then gives the system's text for EIO, with the transcript's
        // escaped newlines between them.
        EXPECT_NE(r.transcript.find("hues.kdt:\\n\\nInput/output error"), std::string::npos) << r.transcript;
    }
}

// Each instance is named after its row, so a failure names the case rather than its index.
INSTANTIATE_TEST_SUITE_P(Cases, FaultTable, ::testing::Range<size_t>(0, faultCases().size()),
                         [](const auto& info) { return std::string(faultCases()[info.param].name); });

TEST_F(FlowTest, ASkippedFileOnReinstallLeavesNoOldCopy) {
    install();
    // The old copy is given known text, so any trace of it left after the skip would show.
    test::writeFile(game() / "hues.kdt", "old hues", fs::perms::owner_all);
    int calls = 0;
    // The second read of hues.kdt fails with EIO, and answering yes skips the file.
    setup.copyFault = [&](const std::string& name, bool write) { return name == "hues.kdt" && !write && calls++ == 1 ? EIO : 0; };
    Outcome r = run("menu reinstall\ntype advanced\nadvanced game\nbox yes Elvara Online Detected\nsize minimum\n"
                "folder default\ncopy\nbox yes Error\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    // A skipped file must not leave the earlier installation's hues.kdt in place, while fonts.kdt
    // is still copied.
    EXPECT_FALSE(fs::exists(game() / "hues.kdt"));
    EXPECT_EQ(readFile(game() / "fonts.kdt"), readFile(image.source / "fonts.kdt"));
}

TEST_F(FlowTest, PartialFilesOfAKilledRunAreRemovedByTheNext) {
    // Left by a killed maximum installation; a minimum one copies neither file.
    const fs::path stale[] = {game() / ".map0.kdt.partial", game() / "music/.intro.avi.partial"};
    for (const fs::path& p : stale) test::writeFile(p, "partial", fs::perms::owner_all);
    // This partial-looking name matches no listed file, so it must be left alone.
    test::writeFile(game() / ".notes.partial", "the user's own", fs::perms::owner_all);
    Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + game().string() +
                "\ncopy\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    // A minimum install copies neither file, so their removal shows a sweep of stale partial files
    // rather than a copy over them.
    for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_EQ(readFile(game() / ".notes.partial"), "the user's own");
}

TEST_F(FlowTest, AFolderTooLongForItsSettingsLineIsRefusedBeforeCopying) {
    // CdRomDataPath is kept whole: a longer folder would be cut and name another.
    const size_t limit = maxSettingsPathChars();
    // Lengths are counted on the resolved root, so each folder built below has exactly the length
    // asked for.
    const fs::path base = realPath(image.root);
    // folderOf(limit) needs at least one g after the base and its separator, hence the base plus
    // two must stay under the limit.
    ASSERT_LT(base.string().size() + 2, limit);
    // The name has the length minus the base minus one for the separator. Example: a 40-character
    // base and a length of 100 give 59 g characters, and 40 + 1 + 59 = 100.
    auto folderOf = [&](size_t length) { return base / std::string(length - base.string().size() - 1, 'g'); };

    // One character over the limit is refused with a Choose Directory box, and nothing is created
    // or recorded.
    const fs::path tooLong = folderOf(limit + 1);
    Outcome r = run("type advanced\nadvanced game\nsize maximum\nfolder " + tooLong.string() +
                "\nbox ok Choose Directory\nsize back\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_NE(r.transcript.find("is longer than " + std::to_string(limit) + " characters"), std::string::npos)
        << r.transcript;
    EXPECT_FALSE(fs::exists(tooLong));
    EXPECT_FALSE(stored(plat::kInstallKey, "ExePath"));

    // Exactly at the limit is accepted, and the settings line holds the whole folder followed by
    // CRLF.
    const fs::path longest = folderOf(limit);
    r = run("type advanced\nadvanced game\nsize maximum\nfolder " + longest.string() +
            "\nbox yes New Directory\ncopy\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_NE(readFile(longest / "ks.cfg").find("CdRomDataPath=" + longest.string() + "\r\n"), std::string::npos);
}

TEST_F(FlowTest, CancelAnsweredNoCopiesEverything) {
    // cancel-at 40 has the scripted copy dialog closed with Cancel during the copy. Answering no
    // to the Quit question lets the copy run to the end.
    Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + game().string() +
                "\nbox yes New Directory\ncopy cancel-at 40\nbox no Quit Installing?\n"
                "advanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_TRUE(stored(plat::kInstallKey, "ExePath"));
    for (const std::string& name : baseList()) EXPECT_EQ(readFile(game() / name), readFile(image.source / name)) << name;
}

TEST_F(FlowTest, CancelAnsweredYesRecordsNothingAndLeavesNoPartialFile) {
    Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + game().string() +
                "\nbox yes New Directory\ncopy cancel-at 40\nbox yes Quit Installing?\n"
                "advanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    // Answering yes stops the copy, leaving no record, no settings file, no late file and no
    // partial file.
    EXPECT_FALSE(stored(plat::kInstallKey, "ExePath"));
    EXPECT_FALSE(fs::exists(game() / "ks.cfg"));
    EXPECT_FALSE(fs::exists(game() / "metals.txt"));  // late in the list
    EXPECT_TRUE(ImageFixture::partialFiles(game()).empty());
    // The search text ends at "at 4", so it matches whatever digit follows the 4, as in "at 41".
    EXPECT_NE(r.transcript.find("copy closed with Cancel at 4"), std::string::npos) << r.transcript;
}

TEST_F(FlowTest, AFailedTemplateCopyRecordsNothing) {
    // The image folder gets owner write so that its template file can be removed.
    fs::permissions(image.source, fs::perms::owner_write, fs::perm_options::add);
    // Without ksmin.cfg the run meets an Error box after the copy, and nothing is recorded.
    fs::remove(image.source / "ksmin.cfg");
    Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + game().string() +
                "\nbox yes New Directory\ncopy\nbox ok Error\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_FALSE(stored(plat::kInstallKey, "ExePath"));
    EXPECT_FALSE(stored(kUninstallKey, "UninstallString"));
}

TEST_F(FlowTest, AFailedRecordLeavesTheGameStepUndone) {
    // A regular file is made where the store's folder should be, so writing the record fails.
    test::writeFile(image.home / "not-a-folder", "x", fs::perms::owner_all);
    setup.storePath = (image.home / "not-a-folder/store").string();
    Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + game().string() +
                "\nbox yes New Directory\ncopy\nbox ok ERROR\nadvanced finish\nbox yes Incomplete Installation\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_NE(r.transcript.find("Unable to record the Elvara Online installation"), std::string::npos);
    // No desktop entry is written either.
    EXPECT_FALSE(fs::exists(setup.applications / "elvara-online/elvara-online.desktop"));
    // The install step is listed as missing because the record failed, even though the files were
    // copied.
    EXPECT_NE(r.transcript.find("\\t------\\nInstall Elvara Online...\\n"), std::string::npos) << r.transcript;
}

TEST_F(FlowTest, AFolderIsChosenByDriveAndFolderLists) {
    const fs::path disk = image.root / "disk", gone = image.root / "unplugged";
    fs::create_directories(disk / "games");
    // Two drives are listed: a fixed one that exists, and a removable one whose path does not.
    system.driveList = {{"Disk", disk, DriveKind::Fixed}, {"Unplugged", gone, DriveKind::Removable}};
    // Choosing the absent drive raises Drive not ready. Retry shows it again and cancel drops that
    // choice; then the fixed drive's games folder is opened and accepted.
    Outcome r = run("type advanced\nadvanced game\nsize minimum\n"
                "drive " + gone.string() + "\nbox retry Drive not ready\nbox cancel Drive not ready\n"
                "drive " + disk.string() + "\nopen games\nfolder default\ncopy\n"
                "advanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_NE(r.transcript.find("box [Drive not ready] (Retry/Cancel) " + gone.string() +
                                " is not accessible.\\n\\nThe device is not ready. -> cancel"),
              std::string::npos)
        << r.transcript;
    // The installation lands in the opened games folder.
    EXPECT_EQ(stored(plat::kInstallKey, "ExePath"), (disk / "games/client").string());
}

TEST_F(FlowTest, ADriveTheScriptNamesMustBeListed) {
    // The fourth script line, drive /nowhere, names no listed drive, so the run stops there
    // unscripted.
    Outcome r = run("type advanced\nadvanced game\nsize minimum\ndrive /nowhere\nfolder back\n");
    EXPECT_FALSE(r.completed);
    EXPECT_NE(r.transcript.find("UNSCRIPTED: line 4: no drive is listed at /nowhere"), std::string::npos) << r.transcript;
}

TEST_F(FlowTest, AFolderWithWhiteSpaceIsRefusedForMaximum) {
    fs::path spaced = image.root / "my games";
    // A folder name with a space is refused with a Choose Directory box for a maximum install, and
    // the folder is never made.
    Outcome r = run("type advanced\nadvanced game\nsize maximum\nfolder " + spaced.string() +
                "\nbox ok Choose Directory\nsize back\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_FALSE(fs::exists(spaced));
}

TEST_F(FlowTest, AFolderInsideTheImageIsRefused) {
    // A folder under the image is refused in the same way.
    Outcome r = run("type advanced\nadvanced game\nsize minimum\nfolder " + (image.image / "x").string() +
                "\nbox ok Choose Directory\nsize back\nadvanced back\ntype quit\nbox yes Quit Installing?\n");
    EXPECT_TRUE(r.completed) << r.transcript;
}

TEST_F(FlowTest, AFailedStartShowsItsTextAndStaysInTheMenu) {
    install();
    // Without ks, play fails with the box text below and the menu stays open. Uninstall then
    // starts the uninstaller through the system object.
    fs::remove(game() / "ks");
    Outcome r = run("menu play\nbox ok Couldn't Start KS\nmenu uninstall\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_NE(r.transcript.find("ERROR: Unable to locate the file ks.exe in directory: " + game().string()),
              std::string::npos);
    EXPECT_EQ(system.started.back(), (setup.userData / "KSUninstall").string());
}

TEST_F(FlowTest, MissingRuntimeLibrariesAreNamedAndLeaveTheStepUndone) {
    // The system reports this library as missing, so the DirectX step names it and remains among
    // the missing steps.
    system.missing = {"libSDL2-2.0.so.0"};
    Outcome r = run("type advanced\nadvanced directx\nbox ok DirectX Error\nadvanced finish\nbox no Incomplete Installation\n"
                "advanced back\ntype quit\nbox yes Quit Installing?\n");
    ASSERT_TRUE(r.completed) << r.transcript;
    EXPECT_NE(r.transcript.find("libSDL2-2.0.so.0"), std::string::npos);
    EXPECT_NE(r.transcript.find("Install Direct X 3.0"), std::string::npos);
}

TEST_F(FlowTest, AnUnscriptedQuestionStopsTheRunWithoutAYes) {
    // The script gives no answer to the Quit box, so the run stops. The box is logged, then the
    // end of the script, and completed is false.
    Outcome r = run("type quit\n");
    EXPECT_FALSE(r.completed);
    EXPECT_NE(r.transcript.find("box [Quit Installing?] (Yes/No) Are you sure you want to Quit without installing?"),
              std::string::npos);
    EXPECT_NE(r.transcript.find("UNSCRIPTED: the script has ended"), std::string::npos);
}

TEST_F(FlowTest, AnAnswerToAnotherCaptionStopsTheRun) {
    // The script answers a box with a different caption, so the run stops.
    Outcome r = run("type quit\nbox yes Elvara Online Detected\n");
    EXPECT_FALSE(r.completed);
    EXPECT_NE(r.transcript.find("UNSCRIPTED"), std::string::npos);
}

TEST(Script, BadLinesAreNamed) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(parseScript("type typical\nsize huge\n", lines, error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    // Further refusals: a box line without a caption, a cancel point of 140, a drive line without
    // a path, and an answer of maybe.
    EXPECT_FALSE(parseScript("box yes\n", lines, error));
    EXPECT_FALSE(parseScript("copy cancel-at 140\n", lines, error));
    EXPECT_FALSE(parseScript("drive\n", lines, error));
    EXPECT_FALSE(parseScript("box maybe Drive not ready\n", lines, error));
}

}  // namespace
}  // namespace ks::welcome
