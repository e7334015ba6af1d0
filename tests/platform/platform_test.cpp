/*
 * Tests the platform layer against real temporary folders and the headless backend: the install
 * store, atomic and size-limited file reads, mapped files, instance markers, the headless window
 * and backend, and process starting. TempDir gives each test a fresh folder named after the
 * process id and the test, removed in TearDown. MarkersTest builds on it, points XDG_RUNTIME_DIR
 * and TMPDIR into that folder and restores them afterwards. The install store is checked through
 * the file-backed InstallStore and through the text functions setStoreValue, storeValue and
 * removeStoreValue. The headless backend is driven by advance on its virtual clock, and by real
 * waits on socket pairs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "platform/headless.h"
#include "platform/install_store.h"
#include "platform/mapped_file.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep parallel runs and different tests apart,
        // and remove_all first clears anything left by an earlier run that had the same pid.
        dir = fs::temp_directory_path() /
              ("ks-plat-" + std::to_string(::getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Reads the whole file as bytes; a file that cannot be opened yields an empty string.
    std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

using InstallStoreTest = TempDir;

TEST_F(InstallStoreTest, WritesReadsAndKeepsOtherLines) {
    // The store sits inside "sub", which does not exist yet, so the first successful write must
    // create that folder.
    fs::path file = dir / "sub" / "installation";
    {
        std::ofstream(dir / "seed") << "";
    }
    plat::InstallStore store(file.string());
    // A store file that does not exist reads as no value rather than failing.
    EXPECT_FALSE(store.read(plat::kInstallKey, "ExePath"));
    ASSERT_TRUE(store.write("Other", "Keep", "1"));
    ASSERT_TRUE(store.write(plat::kInstallKey, "ExePath", "/games/elvara/client"));
    ASSERT_TRUE(store.write(plat::kInstallKey, "InstCDPath", "/media/cd/"));
    // The second ExePath write replaces the first, so the text below has one ExePath line, with
    // Other first because it was written first.
    ASSERT_TRUE(store.write(plat::kInstallKey, "ExePath", "/games/e2/client"));
    EXPECT_EQ(store.read(plat::kInstallKey, "ExePath"), "/games/e2/client");
    EXPECT_EQ(store.read(plat::kInstallKey, "InstCDPath"), "/media/cd/");
    EXPECT_EQ(store.read("Other", "Keep"), "1");
    EXPECT_EQ(slurp(file), "[Other]\nKeep=1\n\n[SOFTWARE\\Corvane Worlds Online\\Elvara Online\\1.0]\n"
                           "ExePath=/games/e2/client\nInstCDPath=/media/cd/\n");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The store file is readable and writable only by its owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Removing both values drops the emptied section and the blank line before it, leaving only
    // Other.
    ASSERT_TRUE(store.remove(plat::kInstallKey, "ExePath"));
    ASSERT_TRUE(store.remove(plat::kInstallKey, "InstCDPath"));
    EXPECT_EQ(slurp(file), "[Other]\nKeep=1\n");
}

TEST(InstallStoreText, SetReadAndRemoveCases) {
    const std::string key = plat::kInstallKey;
    // The key's header in lower case, to show that section names match without regard to case.
    const std::string lowKey = "[software\\corvane worlds online\\elvara online\\1.0]";
    struct Case {
        const char* name;
        std::string before;
        std::string set;      // with ExePath set to /d/client
        std::string removed;  // ExePath then removed again
    };
    // Each case is the text before, after setting ExePath to /d/client, and after removing ExePath
    // again. The CRLF case with blanks around the name comes back normalized, so it does not match
    // its original text.
    const Case cases[] = {
        {"empty store gets the section", "", "[" + key + "]\nExePath=/d/client\n", ""},
        {"other sections are kept and the new one follows a blank line", "[Other]\nA=1\n",
         "[Other]\nA=1\n\n[" + key + "]\nExePath=/d/client\n", "[Other]\nA=1\n"},
        {"an existing value is replaced in place, names matched without case",
         "[" + key + "]\nexepath=/old/client\nInstCDPath=/old/\n[Other]\nB=2\n",
         "[" + key + "]\nExePath=/d/client\nInstCDPath=/old/\n[Other]\nB=2\n",
         "[" + key + "]\nInstCDPath=/old/\n[Other]\nB=2\n"},
        {"the section is matched without case and blanks around names are ignored",
         lowKey + "\r\n  EXEPATH = /old\r\n", lowKey + "\nExePath=/d/client\n", ""},
        {"a missing value is added after the section's last value",
         "[" + key + "]\nInstCDPath=/old/\n; note\n[Other]\nExePath=keep\n",
         "[" + key + "]\nInstCDPath=/old/\nExePath=/d/client\n; note\n[Other]\nExePath=keep\n",
         "[" + key + "]\nInstCDPath=/old/\n; note\n[Other]\nExePath=keep\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string set = plat::setStoreValue(c.before, key, "ExePath", "/d/client");
        EXPECT_EQ(set, c.set);
        // Reading with a differently cased name shows that lookups ignore case.
        EXPECT_EQ(plat::storeValue(set, key, "exePATH"), "/d/client");
        EXPECT_EQ(plat::removeStoreValue(set, key, "EXEPATH"), c.removed);
    }
}

// The ExePath under Other, which comes first, must not be taken. The write below keeps the
// header's case but writes the name as given, EXEPATH.
TEST_F(InstallStoreTest, ReadsNamesWithoutRegardToCase) {
    fs::path file = dir / "installation";
    std::ofstream(file) << "[Other]\nExePath=/wrong\n\n[software\\CORVANE worlds online\\Elvara Online\\1.0]\n"
                           "exepath=/games/elvara/client\n";
    plat::InstallStore store(file.string());
    EXPECT_EQ(store.read(plat::kInstallKey, "ExePath"), "/games/elvara/client");
    ASSERT_TRUE(store.write(plat::kInstallKey, "EXEPATH", "/games/two/client"));
    EXPECT_EQ(slurp(file), "[Other]\nExePath=/wrong\n\n[software\\CORVANE worlds online\\Elvara Online\\1.0]\n"
                           "EXEPATH=/games/two/client\n");
}

TEST_F(InstallStoreTest, AStoreThatCannotBeReadIsNeverReplaced) {
    // Larger than any store the programs write: read as nothing, but kept.
    fs::path big = dir / "big";
    // 2 << 20 is 2,097,152 bytes of ';' padding. Both this oversized file and a folder at the
    // store path must read as nothing and refuse both write and remove.
    std::string text = "[" + std::string(plat::kInstallKey) + "]\nExePath=/x/client\n" + std::string(2 << 20, ';');
    std::ofstream(big) << text;
    fs::create_directory(dir / "folder");
    for (const fs::path& p : {big, dir / "folder"}) {
        SCOPED_TRACE(p.filename().string());
        plat::InstallStore store(p.string());
        EXPECT_FALSE(store.read(plat::kInstallKey, "ExePath"));
        EXPECT_FALSE(store.write(plat::kInstallKey, "ExePath", "/y/client"));
        EXPECT_FALSE(store.remove(plat::kInstallKey, "ExePath"));
    }
    // The oversized store is left byte for byte as it was.
    EXPECT_EQ(slurp(big), text);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

// A value with a line break could start a new section, so write refuses it before any file is
// created.
TEST_F(InstallStoreTest, RefusesLineBreaksInValues) {
    plat::InstallStore store((dir / "s").string());
    EXPECT_FALSE(store.write(plat::kInstallKey, "ExePath", "/x\n[Evil]"));
    EXPECT_FALSE(fs::exists(dir / "s"));
}

using FilesTest = TempDir;

// After two writes to one path the folder holds a single entry, so no temporary file is left.
// Writing into a missing folder fails instead of creating it.
TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporaries) {
    fs::path f = dir / "a.cfg";
    auto bytes = [](const char* s) { return std::span(reinterpret_cast<const uint8_t*>(s), std::strlen(s)); };
    ASSERT_TRUE(plat::writeFileAtomically(f, bytes("one"), 0600));
    ASSERT_TRUE(plat::writeFileAtomically(f, bytes("two!"), 0600));
    EXPECT_EQ(slurp(f), "two!");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
    EXPECT_FALSE(plat::writeFileAtomically(dir / "missing" / "x", bytes("x"), 0644));
    std::vector<uint8_t> out;
    // The file now holds the four bytes "two!", so a limit of 3 reports TooLarge and a limit of
    // 100 reads all four.
    EXPECT_EQ(plat::readSmallFile(f, 3, out), plat::ReadFileStatus::TooLarge);
    EXPECT_EQ(plat::readSmallFile(f, 100, out), plat::ReadFileStatus::Ok);
    EXPECT_EQ(out.size(), 4u);
}

// open is called again on the same object. An empty file opens with size 0, while a missing path
// or a folder fails.
TEST_F(FilesTest, MappedFile) {
    fs::path f = dir / "data.kdt";
    std::ofstream(f, std::ios::binary) << "abcdef";
    plat::MappedFile m;
    ASSERT_TRUE(m.open(f.string()));
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m.data()[5], 'f');
    std::ofstream(dir / "empty", std::ios::binary);
    EXPECT_TRUE(m.open((dir / "empty").string()));
    EXPECT_EQ(m.size(), 0u);
    EXPECT_FALSE(m.open((dir / "none").string()));
    EXPECT_FALSE(m.open(dir.string()));  // a folder is not a data file
}

// Sets the environment for the markers and puts it back afterwards.
class MarkersTest : public TempDir {
protected:
    // Existing values are saved before both variables are redirected; the runtime folder is made
    // owner-only, which is the case where markers live there.
    void SetUp() override {
        TempDir::SetUp();
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"})
            if (const char* v = std::getenv(name)) saved[name] = v;
        fs::create_directory(dir / "runtime");
        fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directory(dir / "tmp");
        setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    }
    // Each variable goes back to its saved value, or is unset if it had none, so later tests see
    // the original environment.
    void TearDown() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            auto it = saved.find(name);
            if (it == saved.end())
                unsetenv(name);
            else
                setenv(name, it->second.c_str(), 1);
        }
        TempDir::TearDown();
    }
    static size_t entries(const fs::path& p) {
        return static_cast<size_t>(std::distance(fs::directory_iterator(p), fs::directory_iterator{}));
    }
    // The per-user fallback folder under TMPDIR, named with the effective user id.
    fs::path ownFolder() const { return dir / "tmp" / ("elvara-" + std::to_string(::geteuid())); }
    std::map<std::string, std::string> saved;
};

// Two marker objects in one process behave as two holders: b sees a's marker as held and can take
// it only after a releases it. With a private runtime folder the lock goes there, and TMPDIR stays
// empty.
TEST_F(MarkersTest, FileMarkersAreExclusivePerProcessHandle) {
    auto a = plat::makeFileInstanceMarkers();
    auto b = plat::makeFileInstanceMarkers();
    EXPECT_FALSE(b->held("TestMarker"));
    ASSERT_TRUE(a->acquire("TestMarker"));
    EXPECT_TRUE(b->held("TestMarker"));
    EXPECT_FALSE(b->acquire("TestMarker"));
    a->release("TestMarker");
    EXPECT_FALSE(b->held("TestMarker"));
    EXPECT_TRUE(b->acquire("TestMarker"));
    EXPECT_EQ(entries(dir / "runtime"), 1u);
    EXPECT_EQ(entries(dir / "tmp"), 0u);
}

TEST_F(MarkersTest, WithoutAPrivateRuntimeFolderTheyLiveInAFolderOfOurOwn) {
    struct Case {
        const char* name;
        bool setRuntime;
        fs::perms runtimePerms;
    } cases[] = {
        {"no runtime folder", false, fs::perms::owner_all},
        {"a runtime folder others can enter", true, fs::perms::all},
    };
    // In both cases the runtime folder is unusable, so the lock must appear in ownFolder under
    // TMPDIR with owner-only permissions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(dir / "runtime", c.runtimePerms, fs::perm_options::replace);
        if (!c.setRuntime) unsetenv("XDG_RUNTIME_DIR");
        auto a = plat::makeFileInstanceMarkers();
        auto b = plat::makeFileInstanceMarkers();
        ASSERT_TRUE(a->acquire("TestMarker"));
        EXPECT_TRUE(b->held("TestMarker"));
        EXPECT_EQ(entries(dir / "runtime"), 0u);
        EXPECT_EQ(entries(dir / "tmp"), 1u);
        EXPECT_TRUE(fs::is_regular_file(ownFolder() / "elvara-TestMarker.lock"));
        EXPECT_EQ(fs::status(ownFolder()).permissions(), fs::perms::owner_all);
        a->release("TestMarker");
        // The folder is removed so the next case starts without it.
        fs::remove_all(ownFolder());
    }
}

TEST_F(MarkersTest, NeverFollowLinksNorUseAFolderOthersCanReach) {
    // Without a runtime folder, markers can only use the fallback under TMPDIR.
    unsetenv("XDG_RUNTIME_DIR");
    fs::create_directory(dir / "elsewhere");
    struct Case {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"our folder is a link", [&] { fs::create_directory_symlink(dir / "elsewhere", ownFolder()); }},
        {"our folder is open to others",
         [&] {
             fs::create_directory(ownFolder());
             fs::permissions(ownFolder(), fs::perms::all, fs::perm_options::replace);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        // Nothing can be marked safely: the program is not held back, and no file is made.
        auto a = plat::makeFileInstanceMarkers();
        // acquire still reports success, so the program is not held back, but no other marker
        // object sees it as held and no file appears.
        EXPECT_TRUE(a->acquire("TestMarker"));
        EXPECT_FALSE(plat::makeFileInstanceMarkers()->held("TestMarker"));
        EXPECT_EQ(entries(dir / "elsewhere"), 0u);
        // Through a link, entries would list the link's target, which is already checked above.
        if (!fs::is_symlink(ownFolder())) {
            EXPECT_EQ(entries(ownFolder()), 0u);
        }
        // fs::remove deletes the link itself or the empty folder, so the next case plants on a
        // clear path.
        fs::remove(ownFolder());
    }

    // A marker that is a link is refused, and what it points at stays untouched.
    fs::create_directory(ownFolder());
    fs::permissions(ownFolder(), fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(dir / "elsewhere" / "victim") << "keep";
    fs::create_symlink(dir / "elsewhere" / "victim", ownFolder() / "elvara-TestMarker.lock");
    // The folder is acceptable now, but the lock path is a link to a file elsewhere; acquire fails
    // and the target keeps its text.
    EXPECT_FALSE(plat::makeFileInstanceMarkers()->acquire("TestMarker"));
    EXPECT_EQ(slurp(dir / "elsewhere" / "victim"), "keep");
}

// The buffer holds 0, 1, 2 and so on. With a ring offset of 641, the frame starts at element 641
// and wraps round to end at 640. Offset 0 gives the buffer unchanged.
TEST(HeadlessWindowTest, PresentUndoesTheRing) {
    std::vector<uint16_t> buffer(plat::kScreenPixels);
    std::iota(buffer.begin(), buffer.end(), 0);
    plat::HeadlessWindow w;
    w.present(buffer.data(), 641, plat::PixelFormat::Rgb555);
    EXPECT_EQ(w.lastFrame().front(), 641);
    EXPECT_EQ(w.lastFrame().back(), 640);
    w.present(buffer.data(), 0, plat::PixelFormat::Rgb555);
    EXPECT_EQ(w.lastFrame()[1234], 1234);
}

// On the real clock a wait ends when the socket is ready, else when the time is up.
TEST(HeadlessWindowTest, RealWaitEndsWhenTheSocketIsReady) {
    // writer sends one byte so reader has data, while quiet has nothing to read but room to write.
    plat::Socket reader, writer, quiet, other;
    ASSERT_TRUE(plat::Socket::makePair(reader, writer));
    ASSERT_TRUE(plat::Socket::makePair(quiet, other));
    ASSERT_EQ(writer.send("x", 1).status, plat::IoStatus::Ok);
    const struct {
        const char* what;
        int fd;
        bool write;
        bool ready;
    } cases[] = {
        {"bytes to read", reader.fd(), false, true},
        {"room to write", quiet.fd(), true, true},
        {"nothing to read", quiet.fd(), false, false},
        {"no socket", -1, false, false},
    };
    plat::HeadlessWindow w;
    w.setRealWaits(true);
    for (const auto& c : cases) {
        std::optional<plat::IoWait> socket;
        if (c.fd >= 0) socket = plat::IoWait{c.fd, c.write};
        auto start = std::chrono::steady_clock::now();
        // Ready cases may wait 5000 ms but must finish within 2000. The others wait 60 ms and must
        // last at least 55, which allows for coarse timers. With no socket, only the time ends the
        // wait.
        w.waitForEvent(c.ready ? 5000 : 60, socket);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (c.ready)
            EXPECT_LT(ms, 2000) << c.what;
        else
            EXPECT_GE(ms, 55) << c.what;
    }
}

TEST(HeadlessBackendTest, ProgramsAndDocumentsAreRecordedNotStarted) {
    plat::HeadlessBackend b;
    plat::Programs& programs = b.programs();
    EXPECT_TRUE(programs.start("/media/cd/welcome", {"welcome", "splash"}));
    EXPECT_TRUE(programs.openDocument("https://www.elvara.example/"));
    // With works false, calls return false but are still recorded, so file.html appears in opened.
    b.recordedPrograms().works = false;
    EXPECT_FALSE(programs.openDocument("file.html"));
    EXPECT_EQ(b.recordedPrograms().started,
              (std::vector<std::vector<std::string>>{{"/media/cd/welcome", "welcome", "splash"}}));
    EXPECT_EQ(b.recordedPrograms().opened, (std::vector<std::string>{"https://www.elvara.example/", "file.html"}));
}

// The children of this process, running or ended but not yet collected.
int childProcesses() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The command name in parentheses may hold spaces or parentheses, so parsing starts after
        // the last ')'. The next two fields are the state and the parent pid.
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        std::istringstream rest(line.substr(close + 1));
        if ((rest >> state >> parent) && parent == ::getpid()) ++count;
    }
    return count;
}

TEST(ProcessTest, StartedProgramsAreCollectedWhenTheyEnd) {
    // A path that does not exist must be reported as a failure to start.
    EXPECT_FALSE(plat::startProcess("/nonexistent/program", {"program"}));
    ASSERT_TRUE(plat::startProcess("/bin/true", {"true"}));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // It ends at once; left uncollected it would stay behind as a zombie.
    while (childProcesses() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(childProcesses(), 0);
}

TEST(HeadlessBackendTest, TimersFireInTimeOrder) {
    plat::HeadlessBackend b;
    std::vector<std::pair<char, uint32_t>> fired;
    auto t1 = b.startTimer(25, [&] { fired.push_back({'a', b.clock().ticks()}); });
    auto t2 = b.startTimer(40, [&] { fired.push_back({'b', b.clock().ticks()}); });
    uint32_t t0 = b.clock().ticks();
    b.advance(80);
    // Intervals of 25 and 40 over 80 ms give a at 25, 50 and 75 and b at 40 and 80; a runs first
    // at no point where both are due.
    std::vector<std::pair<char, uint32_t>> want{{'a', t0 + 25}, {'b', t0 + 40}, {'a', t0 + 50}, {'a', t0 + 75}, {'b', t0 + 80}};
    EXPECT_EQ(fired, want);
    t1->stop();
    // With a stopped, 25 more ms reach 105 without firing a, and b's next turn at 120 is not
    // reached, so b stays last.
    b.advance(25);
    EXPECT_EQ(fired.back().first, 'b');
    EXPECT_EQ(b.clock().ticks(), t0 + 105);
}

TEST_F(FilesTest, PngOfAFrame) {
    // A 4 by 2 frame of one colour; only the PNG signature bytes 1 to 3 are checked.
    std::vector<uint16_t> px(4 * 2, 0x7C00);
    ASSERT_TRUE(plat::writePng((dir / "f.png").string(), px.data(), 4, 2, plat::PixelFormat::Rgb555));
    std::string bytes = slurp(dir / "f.png");
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

}  // namespace
