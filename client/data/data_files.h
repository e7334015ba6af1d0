#pragma once
// The fixed table of indexed data files and their index records.

#include <cstdint>
#include <string>
#include <string_view>

namespace ks {

enum DataFileId : int {
    Map0 = 0,
    StaIdx0,
    Statics0,
    ArtIdx,
    Art,
    AnimIdx,
    Anim,
    SoundIdx,
    Sound,
    TexIdx,
    TexMaps,
    GumpIdx,
    GumpArt,
    MultiIdx,
    Multi,
    SkillsIdx,
    Skills,
};
constexpr int kDataFileCount = 17;

// Permission bits of the data files the client writes whole (hues.kdt, regions.kdt).
constexpr unsigned kDataFileMode = 0644;

struct DataFileInfo {
    DataFileId id;
    const char* fileName;
    uint32_t recordsPerUnit;  // consecutive records the disk cache keeps together
    uint32_t recordSize;      // 0 for variable-length records
};

const DataFileInfo& dataFileInfo(DataFileId id);
inline bool isValidDataFile(int id) { return id >= 0 && id < kDataFileCount; }
// Fixed-record files: the map and every index file.
inline bool isFixedRecordFile(DataFileId id) { return dataFileInfo(id).recordSize != 0; }

// One 12-byte record of an index file; a negative offset marks an absent record.
struct IndexRecord {
    int32_t offset = -1;
    int32_t length = 0;
    int32_t extra = 0;
    bool present() const { return offset >= 0; }
};
constexpr uint32_t kIndexRecordSize = 12;

// directory + '/' (unless empty or already ending in one) + name.
std::string joinDataPath(std::string_view directory, std::string_view name);

}  // namespace ks
