#pragma once
// The one object through which every reader fetches a record of the seventeen
// indexed data files, and through which replaced records are written.
//
// Direct mode (a maximum install): the files are mapped from the installation
// directory and records are read straight out of the mappings; replaced
// records are written into the files. Cached mode: the files are found in the
// installation directory or else in the CD data directory, and every fetch and
// patch goes through a RecordCache (the persistent disk cache plugs in there).
//
// Every record handed out lies wholly inside its file (or its cached copy):
// a record number or index entry that does not is treated as absent.
// Pointers stay valid until the next fetch or patch.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "platform/mapped_file.h"

namespace ks {

// A message box the shell shows for the store; a fatal one ends the process
// with exit code 1 once dismissed.
struct DataMessage {
    std::string text;
    std::string caption;
    bool fatal = false;
};

enum class DataAccessMode { Direct, Cached };

struct DataStoreOptions {
    std::string installDir;  // installation directory
    std::string cdDataDir;   // the CdRomDataPath setting
    bool hdUsageMax = false; // HdUsage is "max": direct mode
    int32_t cacheSizeMb = 0; // CacheSize, for the disk cache (0 or less: none)
    bool orderCacheStartup = false;  // OrderCache has "startup": compact the disk cache at start
    // Told when the disk cache fails fatally during a fetch or patch.
    std::function<void(const DataMessage&)> onCacheFatal = {};
};

// A fetched variable-length record. data is null when the record is absent.
struct DataRecord {
    const uint8_t* data = nullptr;
    size_t length = 0;
    int32_t extra = 0;
    bool present() const { return data != nullptr; }
    std::span<const uint8_t> bytes() const { return {data, data ? length : 0}; }
};

// What the cached mode consults on every fetch and patch. `source` is the
// whole mapped file a miss is copied from.
class RecordCache {
public:
    virtual ~RecordCache() = default;
    // Record n of a fixed-record file, or null when it lies outside the source.
    virtual const uint8_t* fetchUnit(DataFileId file, uint32_t n, std::span<const uint8_t> source) = 0;
    // Variable record n of a data file at (offset, length) of the source, or null.
    virtual const uint8_t* fetchVariable(DataFileId file, uint32_t n, int64_t offset, int64_t length,
                                         std::span<const uint8_t> source) = 0;
    // Keeps a replaced fixed record.
    virtual bool patchFixed(DataFileId file, uint32_t n, std::span<const uint8_t> bytes,
                            std::span<const uint8_t> source) = 0;
    // Keeps a replaced variable record and its index record (offset 0 marks it present).
    virtual bool patchVariable(DataFileId indexFile, DataFileId dataFile, uint32_t n, int32_t extra,
                               std::span<const uint8_t> bytes, std::span<const uint8_t> indexSource) = 0;
    // Drops the kept copy of the unit that holds record n, if any.
    virtual void forget(DataFileId /*file*/, uint32_t /*n*/) {}
};

// The cached mode without a disk cache: misses are served from the mappings,
// replaced records are kept in memory for the run.
std::unique_ptr<RecordCache> makeMemoryRecordCache();

class DataStore {
public:
    DataStore();
    virtual ~DataStore();
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    static DataAccessMode modeFor(bool hdUsageMax) {
        return hdUsageMax ? DataAccessMode::Direct : DataAccessMode::Cached;
    }

    // Maps the seventeen files. Messages to show are appended to `messages`;
    // returns false after a fatal one (nothing stays mapped then). In the
    // cached mode `cache` serves the records; when null, the disk cache in the
    // installation folder does (with a CacheSize above 0 and a usable disk),
    // else the mappings do.
    bool open(const DataStoreOptions& options, std::vector<DataMessage>& messages,
              std::unique_ptr<RecordCache> cache = nullptr);
    void close();

    DataAccessMode mode() const { return mode_; }
    bool isMapped(DataFileId file) const;
    const std::string& path(DataFileId file) const;
    // Size of the mapped file in bytes (0 when not mapped).
    size_t fileSize(DataFileId file) const;
    // Whole records of a fixed-record file.
    uint32_t recordCount(DataFileId file) const;

    // Record n of a fixed-record file (map blocks, index records), or null.
    const uint8_t* fixedRecord(DataFileId file, uint32_t n);
    // Index record n, false when it lies outside the index file.
    bool indexRecord(DataFileId indexFile, uint32_t n, IndexRecord& out);
    // Record n of dataFile located through indexFile (which must be dataFile - 1).
    // Absent when the index offset is negative or the record leaves its file;
    // the extra field is returned whenever the index record exists.
    DataRecord variableRecord(DataFileId indexFile, DataFileId dataFile, uint32_t n);

    // Replace fixed record n with exactly one record of bytes.
    bool patchFixed(DataFileId file, uint32_t n, std::span<const uint8_t> bytes,
                    std::vector<DataMessage>& messages);
    // Replace variable record n (its data, length and extra); empty bytes delete it.
    bool patchVariable(DataFileId indexFile, DataFileId dataFile, uint32_t n, int32_t extra,
                       std::span<const uint8_t> bytes, std::vector<DataMessage>& messages);

    // Drops the cached copy of record n's unit (cached mode).
    void forget(DataFileId file, uint32_t n);

    void unmap(DataFileId file);
    bool remap(DataFileId file, std::vector<DataMessage>* messages = nullptr);

private:
    bool mapFile(DataFileId file, std::vector<DataMessage>* messages);
    bool patchFixedDirect(DataFileId file, uint32_t n, std::span<const uint8_t> bytes,
                          std::vector<DataMessage>& messages);
    bool patchVariableDirect(DataFileId indexFile, DataFileId dataFile, uint32_t n, int32_t extra,
                             std::span<const uint8_t> bytes, std::vector<DataMessage>& messages);

    DataAccessMode mode_ = DataAccessMode::Direct;
    DataStoreOptions options_;
    std::array<plat::MappedFile, kDataFileCount> files_;
    std::array<std::string, kDataFileCount> paths_;
    std::unique_ptr<RecordCache> cache_;
};

// The message texts of the store.
std::string mapOpenFailedText(const std::string& path, int error);
std::string mapCreateFailedText(const std::string& path, int error);
std::string notFoundOnCdOrHdText(const std::string& fileName);
extern const char* const kMaxInstallPathText;

}  // namespace ks
