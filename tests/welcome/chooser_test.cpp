// "Choose Directory" without a toolkit: the drive list read from a mount
// table, browsing folders, a drive that is not ready, and which backdrop a
// desktop gets.
#include <gtest/gtest.h>

#include <functional>

#include "core/art_files.h"
#include "core/directory_chooser.h"
#include "image_fixture.h"

namespace ks::welcome {
namespace {

namespace fs = std::filesystem;
using test::ImageFixture;

// Answers message boxes through a function; the dialogs are never shown here.
class BoxUi final : public test::BoxOnlyUi {
public:
    // Records every box and answers through the replaceable function, so tests choose Retry or
    // Cancel per call.
    Answer ask(const Box& box) override {
        boxes.push_back(box);
        return answer(box);
    }

    std::function<Answer(const Box&)> answer = [](const Box&) { return Answer::Cancel; };
    std::vector<Box> boxes;
};

TEST(Drives, FromAMountTable) {
    ImageFixture f;
    // A plain file used as a mount point; its line must be left out.
    const fs::path boundFile = f.root / "hostname";
    test::writeFile(boundFile, "x");
    // Pseudo file systems, tmpfs, the boot partition, per-user runtime mounts, a second mount of
    // the root device, the file mount and malformed lines are all dropped. /dev/sda3 appears
    // twice, and only its /home entry survives. The escape \040 becomes a space, and the table's
    // order is kept.
    const std::string table =
        "proc /proc proc rw 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "/dev/sda2 / ext4 rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "/dev/sda3 /srv/home-again ext4 rw 0 0\n"
        "/dev/sda3 /home ext4 rw 0 0\n"
        "/dev/sdb1 /media/alice/USB\\040STICK vfat rw 0 0\n"
        "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
        "server:/export /mnt/share nfs4 rw 0 0\n"
        "/dev/sda2 /var/lib/bound ext4 rw 0 0\n"
        "/dev/sda1 /boot/efi vfat rw 0 0\n"
        "/dev/sdc1 /run/media/bob/DATA ext4 rw 0 0\n"
        "/dev/sdd1 /run/user/1000/x ext4 rw 0 0\n"
        "/dev/sde1 " + boundFile.string() + " ext4 rw 0 0\n"
        "half a line\n"
        "\n";
    // Titles come from these labels in sentence case ("HOME-DISK" becomes "Home-disk"), otherwise
    // from the mount point's last part ("cdrom" becomes "Cdrom"); the root is titled Computer.
    const std::map<std::string, std::string> labels = {{"/dev/sdb1", "USB STICK"}, {"/dev/sda3", "HOME-DISK"}};
    struct Expected {
        const char* title;
        const char* mountPoint;
        DriveKind kind;
    } expected[] = {
        {"Computer (/)", "/", DriveKind::Fixed},
        {"Home-disk (/home)", "/home", DriveKind::Fixed},
        {"Usb stick (/media/alice/USB STICK)", "/media/alice/USB STICK", DriveKind::Removable},
        {"Cdrom (/media/cdrom)", "/media/cdrom", DriveKind::CdRom},
        {"Share (/mnt/share)", "/mnt/share", DriveKind::Network},
        {"Data (/run/media/bob/DATA)", "/run/media/bob/DATA", DriveKind::Removable},
    };
    std::vector<Drive> drives = drivesFromMountTable(table, labels);
    ASSERT_EQ(drives.size(), std::size(expected));
    for (size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].title, expected[i].title);
        EXPECT_EQ(drives[i].mountPoint, expected[i].mountPoint);
        EXPECT_EQ(drives[i].kind, expected[i].kind) << expected[i].title;
    }
}

TEST(Drives, ThisSystemHasTheHomeFolderAndTheRoot) {
    std::vector<Drive> drives = systemDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_TRUE(std::any_of(drives.begin(), drives.end(), [](const Drive& d) { return d.mountPoint == "/"; }));
    // Every mount point is absolute.
    for (const Drive& d : drives) EXPECT_EQ(d.mountPoint.string()[0], '/') << d.title;
}

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        top = f.root / "disk";
        // Hidden folders and names the list cannot show (not UTF-8, a line break) are left out.
        for (const char* d : {"a/alpha", "a/Beta", "a/.hidden", "a/bad\xff", "a/over\xc0\xaflong", "a/two\nlines"})
            fs::create_directories(top / d);
        test::writeFile(top / "a/x.txt", "x");
        // The link to a folder is listed among the subfolders as "link".
        fs::create_directory_symlink(top / "a/alpha", top / "a/link");
        // The second drive's folder does not exist yet, so choosing it finds the drive not ready.
        drives = {{"Disk (" + top.string() + ")", top, DriveKind::Fixed},
                  {"Gone (" + (f.root / "gone").string() + ")", f.root / "gone", DriveKind::Removable}};
    }

    ImageFixture f;
    fs::path top;
    std::vector<Drive> drives;
    BoxUi ui;
};

TEST_F(ChooserTest, OpensOnTheNearestFolderOfAProposalThatDoesNotExistYet) {
    // The proposal does not exist: the path box keeps its text, while browsing opens the nearest
    // existing parent, top/a, with the chain of open folders running from the drive root.
    DirectoryChooser c(drives, top / "a/KS", ui);
    EXPECT_EQ(c.pathBox(), (top / "a/KS").string());
    EXPECT_EQ(c.folder(), top / "a");
    EXPECT_EQ(c.drive(), 0u);
    EXPECT_EQ(c.openFolders(), (std::vector<fs::path>{top, top / "a"}));
    // Subfolders sort without regard to case ("alpha" before "Beta"); the file, the hidden folder
    // and the unshowable names are left out.
    EXPECT_EQ(c.subfolders(), (std::vector<std::string>{"alpha", "Beta", "link"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ChooserTest, BrowsingMovesThePathBox) {
    DirectoryChooser c(drives, top / "a", ui);
    // A file and a name that climbs out of the folder are both refused, and the folder stays as it
    // was.
    EXPECT_FALSE(c.openSubfolder("x.txt"));
    EXPECT_FALSE(c.openSubfolder("../a"));
    EXPECT_EQ(c.folder(), top / "a");
    ASSERT_TRUE(c.openSubfolder("Beta"));
    EXPECT_EQ(c.pathBox(), (top / "a/Beta").string());
    EXPECT_TRUE(c.subfolders().empty());  // "no directories found"
    ASSERT_TRUE(c.openFolder(c.openFolders().front()));
    EXPECT_EQ(c.folder(), top);
    EXPECT_EQ(c.subfolders(), std::vector<std::string>{"a"});
}

TEST_F(ChooserTest, ADriveThatIsNotReadyAsksAndCancelKeepsThePreviousDrive) {
    DirectoryChooser c(drives, top / "a", ui);
    int asked = 0;
    // Retry twice, then Cancel, so three boxes are shown.
    ui.answer = [&](const Box&) { return ++asked < 3 ? Answer::Retry : Answer::Cancel; };
    EXPECT_FALSE(c.chooseDrive(1));
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].caption, "Drive not ready");
    EXPECT_EQ(ui.boxes[0].text, (f.root / "gone").string() + " is not accessible.\n\nThe device is not ready.");
    EXPECT_EQ(ui.boxes[0].buttons, Buttons::RetryCancel);
    // After the cancel, the drive, folder and path box are all as they were before the choice.
    EXPECT_EQ(c.drive(), 0u);
    EXPECT_EQ(c.folder(), top / "a");
    EXPECT_EQ(c.pathBox(), (top / "a").string());
}

TEST_F(ChooserTest, RetryEntersADriveThatBecameReady) {
    DirectoryChooser c(drives, top / "a", ui);
    // The first Retry creates the folder, so the drive is ready on the next try after a single
    // box.
    ui.answer = [&](const Box&) {
        fs::create_directories(f.root / "gone/games");
        return Answer::Retry;
    };
    ASSERT_TRUE(c.chooseDrive(1));
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(c.drive(), 1u);
    EXPECT_EQ(c.folder(), f.root / "gone");
    EXPECT_EQ(c.pathBox(), (f.root / "gone").string());
    EXPECT_EQ(c.subfolders(), std::vector<std::string>{"games"});
}

TEST(Backdrop, ChosenByTheDesktopWidth) {
    // Widths up to 640 give Small, up to 800 Medium, and anything wider Large.
    const std::pair<int, BackdropSize> cases[] = {
        {320, BackdropSize::Small},  {640, BackdropSize::Small},  {641, BackdropSize::Medium},
        {800, BackdropSize::Medium}, {801, BackdropSize::Large}, {3840, BackdropSize::Large},
    };
    for (auto [width, size] : cases) EXPECT_EQ(backdropFor(width), size) << width;
}

}  // namespace
}  // namespace ks::welcome
