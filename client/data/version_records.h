#pragma once
// The messages of the data version exchange: the start (0x5C), the server's
// child hashes (0x3E), "node done" (0x45) and the nine record messages, each
// read with bounds, checked and written through its owning reader before its
// leaf takes the new stamp. Outside direct-server mode every one is ignored.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "data/anim.h"
#include "data/hues.h"
#include "data/map.h"
#include "data/regions.h"
#include "data/version_exchange.h"

namespace ks {

namespace version_msg {
constexpr uint8_t Start = 0x5C;
constexpr uint8_t Request = 0x4B;
constexpr uint8_t ChildHashes = 0x3E;
constexpr uint8_t StaticsBlock = 0x3F;
constexpr uint8_t MapBlock = 0x40;
constexpr uint8_t TileData = 0x41;
constexpr uint8_t Art = 0x42;
constexpr uint8_t AnimData = 0x43;
constexpr uint8_t HueBlock = 0x44;
constexpr uint8_t NodeDone = 0x45;
constexpr uint8_t Region = 0x57;
constexpr uint8_t Multi = 0x92;
constexpr uint8_t Skill = 0x94;
}  // namespace version_msg

// 0x57's body: the region record in the 107-byte file layout with a 32-bit
// slot, fields in network order.
constexpr size_t kRegionMessageBody = 109;

// Where the records are written. Each returns false when nothing was written.
class VersionRecordWriter {
public:
    virtual ~VersionRecordWriter() = default;
    virtual bool mapBlock(uint32_t block, int32_t stamp, const std::array<LandCell, 64>& cells) = 0;
    virtual bool staticsBlock(uint32_t block, int32_t stamp, std::span<const StaticRecord> records) = 0;
    // Block 0 to 1023 (land below 512), the 32 entries in the file layout.
    virtual bool tileBlock(uint32_t block, int32_t stamp, std::span<const uint8_t> entries) = 0;
    virtual bool art(uint32_t n, int32_t stamp, std::span<const uint8_t> data, bool remove) = 0;
    virtual bool animBlock(uint32_t block, int32_t stamp, std::span<const uint8_t, 8 * kAnimDataEntrySize> entries) = 0;
    virtual bool hueBlock(uint32_t block, int32_t stamp, const std::array<HueEntry, 8>& entries) = 0;
    virtual bool region(uint32_t slot, int32_t stamp, const RegionRecord& record) = 0;
    // The components already in the file's layout.
    virtual bool multi(uint32_t n, int32_t stamp, std::span<const uint8_t> components) = 0;
    virtual bool skill(uint32_t n, int32_t stamp, std::span<const uint8_t> record) = 0;
};

using VersionHandlerRegistrar = std::function<void(uint8_t id, std::function<void(ByteReader&)> handler)>;

class CVersionHandlers {
public:
    CVersionHandlers(VersionExchange& exchange, VersionRecordWriter& writer) : exchange_(exchange), writer_(writer) {}

    // The area the server versions: its blocks address map and statics
    // records. `fill` enters the area's stamps into the tree; then the tree
    // is rebuilt and, in direct-server mode, compared again.
    void areaGiven(const VersioningArea& area, const std::function<void(VersionTree&)>& fill);
    const VersioningArea& area() const { return area_; }

    void registerHandlers(const VersionHandlerRegistrar& reg);

    void startVersioning(ByteReader& m);  // 0x5C
    void childHashes(ByteReader& m);      // 0x3E
    void nodeDone(ByteReader& m);         // 0x45
    void staticsBlock(ByteReader& m);     // 0x3F
    void mapBlock(ByteReader& m);         // 0x40
    void tileData(ByteReader& m);         // 0x41
    void art(ByteReader& m);              // 0x42
    void animData(ByteReader& m);         // 0x43
    void hueBlock(ByteReader& m);         // 0x44
    void region(ByteReader& m);           // 0x57
    void multi(ByteReader& m);            // 0x92
    void skill(ByteReader& m);            // 0x94

    // Records refused so far (malformed, or numbers outside the tree or the files).
    size_t refused() const { return refused_; }

private:
    // Positions the reader on the body; false outside direct-server mode.
    bool begin(ByteReader& m);
    void refuse() { ++refused_; }
    // The record was written (or its writer reported why not): the leaf takes the stamp.
    void applied(uint32_t leaf, int32_t stamp);

    VersionExchange& exchange_;
    VersionRecordWriter& writer_;
    VersioningArea area_;
    size_t refused_ = 0;
};

}  // namespace ks
