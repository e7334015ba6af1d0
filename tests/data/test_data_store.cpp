/*
 * Tests DataStore's path joining, its file table, and how it opens, reads and patches the data
 * files. In direct mode the files are mapped and patches are written into them; in cached mode
 * patches are served back while the files on disk stay unchanged. The DirectStore fixture writes
 * an art index mixing valid, absent and malformed entries, plus a three-block map, and opens the
 * store in direct mode. Other tests open the store themselves to check which messages are reported
 * and which files end up mapped when files are missing or lie on the CD path.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/data_store.h"
#include "fixture.h"

namespace ks {
namespace {

using test::IndexedFiles;
using test::TempDir;

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
// Reads length bytes from the record's data pointer, so it is meaningful only for a present
// record.
std::string textOf(const DataRecord& r) { return std::string(reinterpret_cast<const char*>(r.data), r.length); }

TEST(DataPaths, JoinAddsOneSeparatorOnlyWhereNeeded) {
    EXPECT_EQ(joinDataPath("", "art.kdt"), "art.kdt");
    EXPECT_EQ(joinDataPath("/cd/", "art.kdt"), "/cd/art.kdt");
    EXPECT_EQ(joinDataPath("/cd", "art.kdt"), "/cd/art.kdt");
}

TEST(DataPaths, TableHoldsSeventeenFilesPairedWithTheirIndex) {
    EXPECT_STREQ(dataFileInfo(Map0).fileName, "map0.kdt");
    EXPECT_EQ(dataFileInfo(Map0).recordSize, 196u);
    EXPECT_STREQ(dataFileInfo(AnimIdx).fileName, "anim.idx");
    EXPECT_STREQ(dataFileInfo(Skills).fileName, "skills.kdt");
    EXPECT_EQ(dataFileInfo(SkillsIdx).recordsPerUnit, 256u);
    // Every variable-record file listed sits right after its index in the enum, and that index has
    // 12-byte records.
    for (DataFileId d : {Statics0, Art, Anim, Sound, TexMaps, GumpArt, Multi, Skills}) {
        EXPECT_FALSE(isFixedRecordFile(d));
        EXPECT_EQ(dataFileInfo(static_cast<DataFileId>(d - 1)).recordSize, 12u);
    }
    EXPECT_EQ(DataStore::modeFor(true), DataAccessMode::Direct);
    EXPECT_EQ(DataStore::modeFor(false), DataAccessMode::Cached);
}

class DirectStore : public ::testing::Test {
protected:
    void SetUp() override {
        // Records 0 and 2 are valid with extras 7 and 42. Records 3, 4 and 5 have an offset past
        // the data, a negative length and an offset near the int32 limit, and record 6 lies past
        // the six-entry index.
        art.add(0, bytesOf("land zero"), 7);
        art.absent(1, 99, 500);           // offset -1 whatever its length says
        art.add(2, bytesOf("static"), 42);
        art.setIndex(3, 4, 1000, 0);      // runs past the end of the data file
        art.setIndex(4, 2, -5, 0);        // negative length
        art.setIndex(5, 0x7FFFFFF0, 100, 0);
        art.write(dir.path(), ArtIdx);
        // Three blocks; only block 2 starts with 0xAB.
        std::vector<uint8_t> map(196 * 3, 0);
        map[196 * 2] = 0xAB;
        test::writeFile(dir.file("map0.kdt"), map);
        test::fillMissingDataFiles(dir.path());
        open(true);
    }
    // Clears messages first and requires the open to add none.
    void open(bool direct) {
        messages.clear();
        ASSERT_TRUE(store.open({dir.path(), dir.path(), direct, 1}, messages));
        ASSERT_TRUE(messages.empty());
    }
    TempDir dir;
    IndexedFiles art;
    DataStore store;
    std::vector<DataMessage> messages;
};

TEST_F(DirectStore, FetchesPresentRecordsAndTreatsBadOnesAsAbsent) {
    DataRecord r = store.variableRecord(ArtIdx, Art, 2);
    ASSERT_TRUE(r.present());
    EXPECT_EQ(textOf(r), "static");
    EXPECT_EQ(r.extra, 42);

    DataRecord absent = store.variableRecord(ArtIdx, Art, 1);
    EXPECT_FALSE(absent.present());
    // Record 1's index says length 500, but an absent record reports 0 while keeping its extra 99.
    EXPECT_EQ(absent.length, 0u);
    EXPECT_EQ(absent.extra, 99);

    for (uint32_t n : {3u, 4u, 5u, 6u, 0xFFFFFFFFu}) EXPECT_FALSE(store.variableRecord(ArtIdx, Art, n).present()) << n;
    // Only a data file with its own index.
    EXPECT_FALSE(store.variableRecord(GumpIdx, Art, 0).present());
}

TEST_F(DirectStore, FixedRecordsStayInsideTheFile) {
    ASSERT_NE(store.fixedRecord(Map0, 2), nullptr);
    EXPECT_EQ(*store.fixedRecord(Map0, 2), 0xAB);
    // Index 3 equals the block count, so it is already past the end. At 0xFFFFFFFF, 196 * n does
    // not fit in 32 bits.
    EXPECT_EQ(store.fixedRecord(Map0, 3), nullptr);
    EXPECT_EQ(store.fixedRecord(Map0, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(store.fixedRecord(Art, 0), nullptr);  // not a fixed-record file
    EXPECT_EQ(store.recordCount(Map0), 3u);
}

TEST_F(DirectStore, PatchVariableShrinksInPlaceGrowsByAppendingAndDeletes) {
    size_t end = store.fileSize(Art);
    IndexRecord before;
    ASSERT_TRUE(store.indexRecord(ArtIdx, 2, before));

    ASSERT_TRUE(store.patchVariable(ArtIdx, Art, 2, 43, bytesOf("stat"), messages));
    IndexRecord shrunk;
    ASSERT_TRUE(store.indexRecord(ArtIdx, 2, shrunk));
    // A shorter record keeps its offset.
    EXPECT_EQ(shrunk.offset, before.offset);
    EXPECT_EQ(shrunk.length, 4);
    EXPECT_EQ(textOf(store.variableRecord(ArtIdx, Art, 2)), "stat");
    EXPECT_EQ(store.variableRecord(ArtIdx, Art, 2).extra, 43);

    ASSERT_TRUE(store.patchVariable(ArtIdx, Art, 2, 44, bytesOf("a longer record"), messages));
    IndexRecord grown;
    ASSERT_TRUE(store.indexRecord(ArtIdx, 2, grown));
    // A longer record is appended at the old end of the file.
    EXPECT_EQ(grown.offset, static_cast<int32_t>(end));
    EXPECT_EQ(textOf(store.variableRecord(ArtIdx, Art, 2)), "a longer record");

    size_t sizeBefore = store.fileSize(Art);
    ASSERT_TRUE(store.patchVariable(ArtIdx, Art, 2, 45, {}, messages));
    IndexRecord deleted;
    ASSERT_TRUE(store.indexRecord(ArtIdx, 2, deleted));
    // An empty patch deletes: offset -1 and length 0 with the new extra, and the file does not
    // shrink.
    EXPECT_EQ(deleted.offset, -1);
    EXPECT_EQ(deleted.length, 0);
    EXPECT_EQ(deleted.extra, 45);
    EXPECT_EQ(store.fileSize(Art), sizeBefore);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DirectStore, PatchOfAnAbsentRecordAppendsInsteadOfWritingBeforeTheFile) {
    // Record 1 is absent with a length field of 500: keeping its place would
    // mean writing at offset -1.
    std::vector<uint8_t> fileBefore = test::readFile(dir.file("art.kdt"));
    ASSERT_TRUE(store.patchVariable(ArtIdx, Art, 1, 5, bytesOf("new"), messages));
    IndexRecord rec;
    ASSERT_TRUE(store.indexRecord(ArtIdx, 1, rec));
    EXPECT_EQ(rec.offset, static_cast<int32_t>(fileBefore.size()));
    EXPECT_EQ(textOf(store.variableRecord(ArtIdx, Art, 1)), "new");
    std::vector<uint8_t> fileAfter = test::readFile(dir.file("art.kdt"));
    // The bytes already in the file are left unchanged; the new record only adds bytes after them.
    EXPECT_TRUE(std::equal(fileBefore.begin(), fileBefore.end(), fileAfter.begin()));
}

TEST_F(DirectStore, PatchOutsideTheIndexIsRefused) {
    // An out-of-range number is refused without a message.
    EXPECT_FALSE(store.patchVariable(ArtIdx, Art, 1000, 0, bytesOf("x"), messages));
    EXPECT_TRUE(messages.empty());
    std::vector<uint8_t> block(196, 1);
    EXPECT_FALSE(store.patchFixed(Map0, 3, block, messages));
    // Fixed patches need an existing block and exactly 196 bytes; a valid one leaves the file size
    // at three blocks.
    EXPECT_FALSE(store.patchFixed(Map0, 0, std::vector<uint8_t>(195, 1), messages));
    ASSERT_TRUE(store.patchFixed(Map0, 1, block, messages));
    EXPECT_EQ(store.fixedRecord(Map0, 1)[100], 1);
    EXPECT_EQ(store.fileSize(Map0), 196u * 3);
}

TEST_F(DirectStore, PatchWithCdPathNotAtTheInstallationIsFatal) {
    DataStore other;
    // The CD path differs from the installation path.
    ASSERT_TRUE(other.open({dir.path(), dir.path() + "nowhere/", true, 1}, messages));
    EXPECT_FALSE(other.patchVariable(ArtIdx, Art, 2, 0, bytesOf("x"), messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kMaxInstallPathText);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_TRUE(messages[0].fatal);
    // The refused patch leaves the record readable.
    EXPECT_TRUE(other.variableRecord(ArtIdx, Art, 2).present());  // the index is mapped again
}

TEST(DataStoreOpen, DirectModeReportsEachFileThatCannotBeMappedAndCarriesOn) {
    TempDir dir;
    test::fillMissingDataFiles(dir.path());
    std::filesystem::remove(dir.file("art.kdt"));
    DataStore store;
    std::vector<DataMessage> messages;
    ASSERT_TRUE(store.open({dir.path(), "", true, 1}, messages));
    ASSERT_EQ(messages.size(), 1u);
    // The missing file yields one non-fatal message, and the other files are still mapped.
    EXPECT_EQ(messages[0].text, "Failed to open mmf " + dir.file("art.kdt") + ": Error 2.");
    EXPECT_EQ(messages[0].caption, "MMF Error");
    EXPECT_FALSE(messages[0].fatal);
    EXPECT_FALSE(store.isMapped(Art));
    EXPECT_TRUE(store.isMapped(ArtIdx));
    EXPECT_FALSE(store.variableRecord(ArtIdx, Art, 0).present());
}

TEST(DataStoreOpen, CachedModeLooksInTheInstallationThenOnTheCd) {
    TempDir hd, cd;
    test::fillMissingDataFiles(cd.path());
    test::writeFile(hd.file("art.kdt"), {1, 2, 3});
    DataStore store;
    std::vector<DataMessage> messages;
    ASSERT_TRUE(store.open({hd.path(), cd.path(), false, 1}, messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(store.mode(), DataAccessMode::Cached);
    // art.kdt exists only in the installation, so it comes from there; map0.kdt exists only on the
    // CD.
    EXPECT_EQ(store.path(Art), hd.file("art.kdt"));
    EXPECT_EQ(store.path(Map0), cd.file("map0.kdt"));
}

TEST(DataStoreOpen, CachedModeStopsWhenAFileIsNowhere) {
    TempDir hd, cd;
    test::fillMissingDataFiles(cd.path());
    std::filesystem::remove(cd.file("gumpart.kdt"));
    DataStore store;
    std::vector<DataMessage> messages;
    EXPECT_FALSE(store.open({hd.path(), cd.path(), false, 1}, messages));
    ASSERT_EQ(messages.size(), 1u);
    // A file missing from both places fails the open with one fatal message, and no file stays
    // mapped.
    EXPECT_EQ(messages[0].text, "Failed to open 'gumpart.kdt' both from CD and HD.");
    EXPECT_EQ(messages[0].caption, "Unable to open file");
    EXPECT_TRUE(messages[0].fatal);
    for (int i = 0; i < kDataFileCount; ++i) EXPECT_FALSE(store.isMapped(static_cast<DataFileId>(i)));
}

TEST(DataStoreOpen, CachedModeKeepsPatchesWithoutTouchingTheFiles) {
    TempDir dir;
    IndexedFiles multi;
    multi.add(0, bytesOf("old"), 1);
    multi.write(dir.path(), MultiIdx);
    test::writeFile(dir.file("map0.kdt"), std::vector<uint8_t>(196, 0));
    test::fillMissingDataFiles(dir.path());
    DataStore store;
    std::vector<DataMessage> messages;
    ASSERT_TRUE(store.open({dir.path(), "", false, 1}, messages));
    ASSERT_TRUE(store.patchVariable(MultiIdx, Multi, 0, 9, bytesOf("replaced"), messages));
    DataRecord r = store.variableRecord(MultiIdx, Multi, 0);
    EXPECT_EQ(textOf(r), "replaced");
    EXPECT_EQ(r.extra, 9);
    ASSERT_TRUE(store.patchFixed(Map0, 0, std::vector<uint8_t>(196, 7), messages));
    EXPECT_EQ(store.fixedRecord(Map0, 0)[5], 7);
    // The patched record and block are served back, but multi.kdt and map0.kdt on disk keep their
    // old bytes.
    EXPECT_EQ(test::readFile(dir.file("multi.kdt")), bytesOf("old"));
    EXPECT_EQ(test::readFile(dir.file("map0.kdt"))[5], 0);
    // An empty patch removes the record in cached mode too.
    ASSERT_TRUE(store.patchVariable(MultiIdx, Multi, 0, 10, {}, messages));
    EXPECT_FALSE(store.variableRecord(MultiIdx, Multi, 0).present());
}

}  // namespace
}  // namespace ks
