// The installation through the data store: every file maps in the direct
// mode, index files cover their record numbers in whole cache units and every
// index record the builder wrote is served whole; the tile data the client
// reads is the builder's catalogue entry for entry.

#include <gtest/gtest.h>

#include <filesystem>

#include "config/chardata.h"
#include "data/anim.h"
#include "data/map.h"
#include "installation.h"
#include "worldbuilder/catalog.h"

namespace {

// Both settings files must report Read, and the CD-ROM data path must be the installation
// directory itself. Both chat colour arrays are zeroed before loading, so the final comparison
// with a default-constructed ChatColours depends only on what readChatColours stores.
TEST(SettingsRoundTrip, TheSettingsAreThoseOfAMaximumInstallHere) {
    RT_REQUIRE_INSTALLATION(inst);
    EXPECT_EQ(inst.settingsRead.userFile, ks::SettingsFileStatus::Read);
    EXPECT_EQ(inst.settingsRead.loginFile, ks::SettingsFileStatus::Read);
    const ks::Settings& s = inst.settings;
    EXPECT_TRUE(s.hdUsageMax);
    EXPECT_EQ(s.cdRomDataPath, inst.dir);
    EXPECT_EQ(s.cacheSize, 0);
    EXPECT_FALSE(s.downloadUpdates);
    EXPECT_FALSE(s.showIntroAnim);
    EXPECT_FALSE(s.fullScreen);
    EXPECT_FALSE(s.savePassword);
    EXPECT_EQ(s.pageFlip, ks::Settings::PageFlip::On);
    ASSERT_EQ(s.loginServerCount, 1u);
    EXPECT_EQ(s.loginServers[0].ip, 0x7F000001u);
    EXPECT_EQ(s.loginServers[0].port, 2593);
    ks::ChatColours colours;
    colours.speech.fill(0);
    colours.emote.fill(0);
    EXPECT_EQ(ks::readChatColours(inst.dir, colours), ks::CharDataStatus::Loaded);
    EXPECT_EQ(colours, ks::ChatColours{});
}

// Each open message becomes its own non-fatal failure, so all of them are listed. Every DataFileId
// from 0 to kDataFileCount - 1 must then be mapped, with a reported size equal to the size on
// disk.
TEST(StoreRoundTrip, EveryFileMapsInTheDirectModeWithoutMessages) {
    RT_REQUIRE_INSTALLATION(inst);
    EXPECT_EQ(inst.store.mode(), ks::DataAccessMode::Direct);
    for (const ks::DataMessage& m : inst.openMessages) ADD_FAILURE() << m.caption << ": " << m.text;
    for (int id = 0; id < ks::kDataFileCount; ++id) {
        auto file = static_cast<ks::DataFileId>(id);
        // Labels any failure inside this iteration with the file's name.
        SCOPED_TRACE(ks::dataFileInfo(file).fileName);
        ASSERT_TRUE(inst.store.isMapped(file));
        EXPECT_EQ(inst.store.fileSize(file), std::filesystem::file_size(inst.store.path(file)));
    }
    // The whole map: 768 x 512 blocks of 196 bytes.
    EXPECT_EQ(inst.store.fileSize(ks::Map0), size_t(768) * 512 * 196);
    // 768 x 512 = 393216 fixed records, which is the file size divided by the 196-byte block size.
    EXPECT_EQ(inst.store.recordCount(ks::Map0), 393216u);
}

// Expectations for one index file. The index must hold at least `records` entries, and its count
// must be a whole multiple of `unit`.
struct IndexCase {
    ks::DataFileId index;
    uint32_t records;  // record numbers the client may ask for
    uint32_t unit;     // records per cache unit
};

// Each index entry takes 12 bytes, so the file size is the count times 12. The count is rounded up
// to whole cache units. For example, SkillsIdx needs 50 records with a unit of 256, so its count
// must be a nonzero multiple of 256, at least 256.
TEST(StoreRoundTrip, IndexFilesCoverTheirRecordsAndEveryRecordIsServedWhole) {
    RT_REQUIRE_INSTALLATION(inst);
    // AnimIdx must reach one past the record that recordFor(999, 34, 4) returns, so every record
    // up to that one exists.
    const IndexCase cases[] = {
        {ks::StaIdx0, 393216, 4096}, {ks::ArtIdx, 65536, 4096},
        {ks::AnimIdx, ks::recordFor(999, 34, 4)->record + 1, 4096},
        {ks::SoundIdx, 1, 4096},     {ks::TexIdx, 4096, 4096},
        {ks::GumpIdx, 65536, 4096},  {ks::MultiIdx, 2, 4096},
        {ks::SkillsIdx, 50, 256},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(ks::dataFileInfo(c.index).fileName);
        // The data file of each index is the next id in the DataFileId enumeration.
        auto data = static_cast<ks::DataFileId>(c.index + 1);
        EXPECT_EQ(ks::dataFileInfo(c.index).recordsPerUnit, c.unit);
        uint32_t count = inst.store.recordCount(c.index);
        EXPECT_EQ(inst.store.fileSize(c.index), size_t(count) * 12);
        EXPECT_GE(count, c.records);
        EXPECT_EQ(count % c.unit, 0u);
        uint32_t present = 0;
        for (uint32_t n = 0; n < count; ++n) {
            ks::IndexRecord rec;
            // Every number below the count must yield an index entry. A failure stops the test,
            // because the checks below read `rec`.
            ASSERT_TRUE(inst.store.indexRecord(c.index, n, rec)) << n;
            ks::DataRecord r = inst.store.variableRecord(c.index, data, n);
            // An absent entry must carry offset -1, and the data lookup for it must also report
            // absent.
            if (!rec.present()) {
                EXPECT_EQ(rec.offset, -1) << n;
                EXPECT_FALSE(r.present()) << n;
                continue;
            }
            ++present;
            // A present index entry must resolve to data inside the data file, with the length and
            // extra value taken from the index.
            ASSERT_TRUE(r.present()) << "record " << n << " leaves its file";
            EXPECT_EQ(r.length, size_t(rec.length)) << n;
            EXPECT_EQ(r.extra, rec.extra) << n;
            // A second lookup of the same record returns the same data pointer.
            EXPECT_EQ(r.data, inst.store.variableRecord(c.index, data, n).data);
        }
        // An index in which every entry is absent would pass the loop, so at least one present
        // record is required.
        EXPECT_GT(present, 0u);
    }
}

// The tiledata file must have the fixed size, and the client's constant must agree with it.
TEST(TileDataRoundTrip, TheFileHasItsFixedSizeAndEveryEntryIsTheCatalogues) {
    RT_REQUIRE_INSTALLATION(inst);
    ASSERT_TRUE(inst.tilesLoaded);
    EXPECT_EQ(std::filesystem::file_size(inst.path("tiledata.kdt")), 1036288u);
    EXPECT_EQ(ks::kTileDataFileSize, 1036288u);

    // These flags mark the graphics the catalogues name, so the loop below can require every other
    // graphic to be zero.
    std::vector<bool> landSeen(ks::kTileGraphicCount), staticSeen(ks::kTileGraphicCount);
    for (const ks::wb::LandDef& d : ks::wb::landCatalog()) {
        SCOPED_TRACE("land " + std::to_string(d.id));
        const ks::LandTileData& t = inst.tiles.land(d.id);
        EXPECT_EQ(t.flags, d.flags);
        EXPECT_EQ(t.textureId, d.texture);
        // Only the first 20 characters of a catalogue name are kept in the file.
        EXPECT_EQ(t.nameView(), d.name.substr(0, 20));
        landSeen[d.id] = true;
    }
    for (const ks::wb::StaticDef& d : ks::wb::staticCatalog()) {
        // Catalogue statics at or beyond kTileGraphicCount have no slot here and would index past
        // staticSeen, so they are skipped.
        if (d.id >= ks::kTileGraphicCount) continue;
        SCOPED_TRACE("static " + std::to_string(d.id));
        const ks::StaticTileData& t = inst.tiles.statics(d.id);
        EXPECT_EQ(t.flags, d.flags);
        EXPECT_EQ(t.weight, d.weight);
        EXPECT_EQ(t.quality, d.quality);
        EXPECT_EQ(t.quantity, d.quantity);
        EXPECT_EQ(t.animation, d.anim);
        EXPECT_EQ(t.hue, d.hue);
        EXPECT_EQ(t.light, d.light);
        EXPECT_EQ(t.height, d.height);
        EXPECT_EQ(t.nameView(), d.name.substr(0, 20));
        staticSeen[d.id] = true;
    }
    // Graphics the catalogue does not name are all zero (the last entry of
    // the file included, which ends exactly at the end of the file).
    for (uint32_t g = 0; g < ks::kTileGraphicCount; ++g) {
        if (!landSeen[g]) {
            EXPECT_EQ(inst.tiles.land(g).flags, 0u) << g;
            EXPECT_EQ(inst.tiles.land(g).nameView(), "") << g;
        }
        if (!staticSeen[g]) {
            EXPECT_EQ(inst.tiles.statics(g).flags, 0u) << g;
            EXPECT_EQ(inst.tiles.statics(g).height, 0u) << g;
        }
    }
    // Each of the 1024 tiledata blocks must report stamp 0.
    for (uint32_t k = 0; k < 1024; ++k) EXPECT_EQ(inst.tiles.blockStamp(k), 0) << k;
}

}  // namespace

namespace {

// A second store is opened from the same directory with an empty second path, false and 0, which
// must select the cached mode with no messages. Every record that the direct store finds present
// is then compared byte for byte with the cached store's copy.
TEST(StoreRoundTrip, TheCachedModeServesTheSameRecords) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::DataStore cached;
    std::vector<ks::DataMessage> messages;
    ASSERT_TRUE(cached.open({inst.dir, "", false, 0}, messages));
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(cached.mode(), ks::DataAccessMode::Cached);
    for (ks::DataFileId index : {ks::ArtIdx, ks::AnimIdx, ks::TexIdx, ks::GumpIdx, ks::MultiIdx, ks::SkillsIdx}) {
        SCOPED_TRACE(ks::dataFileInfo(index).fileName);
        auto data = static_cast<ks::DataFileId>(index + 1);
        size_t compared = 0;
        for (uint32_t n = 0; n < inst.store.recordCount(index); ++n) {
            ks::DataRecord direct = inst.store.variableRecord(index, data, n);
            if (!direct.present()) continue;
            std::vector<uint8_t> want(direct.data, direct.data + direct.length);
            ks::DataRecord r = cached.variableRecord(index, data, n);
            ASSERT_TRUE(r.present()) << n;
            ASSERT_EQ(std::vector<uint8_t>(r.data, r.data + r.length), want) << n;
            EXPECT_EQ(r.extra, direct.extra);
            ++compared;
        }
        EXPECT_GT(compared, 0u);
    }
    // Forty consecutive block numbers from the block of cell (1400, 1500) are compared. Blocks are
    // numbered bx * 512 + by, so the run starts at 175 * 512 + 187 and goes down one block column
    // through by 226.
    for (uint32_t b = ks::mapBlockNumber(1400, 1500); b < ks::mapBlockNumber(1400, 1500) + 40; ++b) {
        const uint8_t* direct = inst.store.fixedRecord(ks::Map0, b);
        std::vector<uint8_t> want(direct, direct + 196);
        const uint8_t* c = cached.fixedRecord(ks::Map0, b);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(c, c + 196), want) << b;
    }
}

}  // namespace
