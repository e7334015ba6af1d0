/*
 * Serves every record of the data files and writes replaced ones, in one of two modes that open
 * picks. open sets up a RecordCache in the cached mode, finds each file's path (the installation
 * directory, with the CD directory as a fallback in the cached mode) and maps it. Reads chain
 * fixedRecord, then indexRecord, which decodes a 12-byte record, then variableRecord, which uses
 * that record to locate the data. Patches either go to the cache or, without one, unmap the files,
 * rewrite them through stdio and map them again. Problems are appended as DataMessage values for
 * the shell to show.
 */
#include "data/data_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <map>
#include <utility>

#include "common/bytes.h"
#include "data/disk_cache.h"
#include "platform/files.h"

namespace ks {

// Reported as a fatal error when the index file cannot be opened for writing in the direct mode.
const char* const kMaxInstallPathText =
    "You are using a maximum install, but do not have your CdRomDataPath set to the installed "
    "directory in your ks.cfg file. With a maximum install, this should not point to your cdrom "
    "drive, but instead to the location where the files are installed.";

std::string mapOpenFailedText(const std::string& path, int error) {
    return "Failed to open mmf " + path + ": Error " + std::to_string(error) + ".";
}

std::string mapCreateFailedText(const std::string& path, int error) {
    return "Failed to create mapping for mmf " + path + ": Error " + std::to_string(error) + ".";
}

std::string notFoundOnCdOrHdText(const std::string& fileName) {
    return "Failed to open '" + fileName + "' both from CD and HD.";
}

namespace {

// Reads offset, length and extra as three little-endian 32-bit fields; p must point at a full
// 12-byte record.
IndexRecord parseIndexRecord(const uint8_t* p) {
    ByteReader r(p, kIndexRecordSize);
    IndexRecord rec;
    rec.offset = r.i32le();
    rec.length = r.i32le();
    rec.extra = r.i32le();
    return rec;
}

// The inverse of parseIndexRecord, writing each field little-endian one byte at a time; an offset
// of -1 becomes the bytes FF FF FF FF.
void storeIndexRecord(uint8_t* p, const IndexRecord& rec) {
    const int32_t fields[3] = {rec.offset, rec.length, rec.extra};
    for (int f = 0; f < 3; ++f)
        for (int b = 0; b < 4; ++b) p[4 * f + b] = static_cast<uint8_t>(static_cast<uint32_t>(fields[f]) >> (8 * b));
}

// A folder, pipe or device counts as missing, and the test never waits on one.
bool canOpenForReading(const std::string& path) {
    // The descriptor is closed at once; only whether the open succeeds is used.
    int fd = plat::openRegularFile(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Does [offset, offset + length) lie inside a buffer of `size` bytes?
bool inside(int64_t offset, int64_t length, size_t size) {
    // Both sides widen to 64 unsigned bits, so the sum cannot wrap; offset 10 with length 5 fits a
    // 15-byte buffer but not a 14-byte one, and a zero-length range at the very end counts as
    // inside.
    return offset >= 0 && length >= 0 && static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) <= size;
}

// The cached mode without a disk cache: the mappings serve every miss and
// replaced records stay in memory.
class MemoryRecordCache final : public RecordCache {
public:
    // A replaced record takes precedence over the mapping; otherwise record n starts at n times
    // the record size, so record 3 of a 12-byte-record file starts at byte 36.
    const uint8_t* fetchUnit(DataFileId file, uint32_t n, std::span<const uint8_t> source) override {
        auto it = fixed_.find({file, n});
        if (it != fixed_.end()) return it->second.data();
        uint32_t size = dataFileInfo(file).recordSize;
        if (!inside(int64_t(n) * size, size, source.size())) return nullptr;
        return source.data() + size_t(n) * size;
    }

    // A replaced record is served whatever offset is passed, provided the length asked for fits
    // the kept copy; patchVariable stores an index length equal to that copy's size, so the two
    // agree.
    const uint8_t* fetchVariable(DataFileId file, uint32_t n, int64_t offset, int64_t length,
                                 std::span<const uint8_t> source) override {
        auto it = variable_.find({file, n});
        if (it != variable_.end()) return length >= 0 && size_t(length) <= it->second.size() ? it->second.data() : nullptr;
        if (!inside(offset, length, source.size())) return nullptr;
        return source.data() + offset;
    }

    // Only a record that already lies inside the mapped file can be replaced; from then on the
    // copy shadows it for every fetchUnit.
    bool patchFixed(DataFileId file, uint32_t n, std::span<const uint8_t> bytes,
                    std::span<const uint8_t> source) override {
        uint32_t size = dataFileInfo(file).recordSize;
        if (bytes.size() != size || !inside(int64_t(n) * size, size, source.size())) return false;
        fixed_[{file, n}] = std::vector<uint8_t>(bytes.begin(), bytes.end());
        return true;
    }

    // The new index record goes into fixed_, so the next indexRecord call for n reads it through
    // fetchUnit instead of the file's own; offset 0 makes it present, -1 absent, and a deletion
    // also drops the kept data.
    bool patchVariable(DataFileId indexFile, DataFileId dataFile, uint32_t n, int32_t extra,
                       std::span<const uint8_t> bytes, std::span<const uint8_t> indexSource) override {
        if (!inside(int64_t(n) * kIndexRecordSize, kIndexRecordSize, indexSource.size())) return false;
        IndexRecord rec;
        rec.offset = bytes.empty() ? -1 : 0;  // offset 0: found through this cache
        rec.length = static_cast<int32_t>(bytes.size());
        rec.extra = extra;
        std::vector<uint8_t> index(kIndexRecordSize);
        storeIndexRecord(index.data(), rec);
        fixed_[{indexFile, n}] = std::move(index);
        if (bytes.empty())
            variable_.erase({dataFile, n});
        else
            variable_[{dataFile, n}] = std::vector<uint8_t>(bytes.begin(), bytes.end());
        return true;
    }

private:
    using Key = std::pair<int, uint32_t>;
    // Replaced fixed records and replaced index records, keyed by file id and record number.
    std::map<Key, std::vector<uint8_t>> fixed_;
    // Replaced variable-length data, keyed by data file id and record number.
    std::map<Key, std::vector<uint8_t>> variable_;
};

// Closes the stream on scope exit unless f has been set to null first; the patch code closes and
// nulls it by hand where the file must be shut before remapping.
struct FileCloser {
    std::FILE* f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

// Leaves the stream positioned at its end; -1 when the seek or ftell fails.
int64_t fileLength(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    return std::ftell(f);
}

// A zero-byte write succeeds as soon as the seek does.
bool writeAt(std::FILE* f, int64_t offset, const void* data, size_t size) {
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return size == 0 || std::fwrite(data, 1, size, f) == size;
}

}  // namespace

std::unique_ptr<RecordCache> makeMemoryRecordCache() { return std::make_unique<MemoryRecordCache>(); }

DataStore::DataStore() = default;
DataStore::~DataStore() { close(); }

// Releasing the cache here closes a disk cache's mapping through its destructor; mode_ and
// options_ keep their values until the next open.
void DataStore::close() {
    for (auto& f : files_) f.close();
    for (auto& p : paths_) p.clear();
    cache_.reset();
}

bool DataStore::isMapped(DataFileId file) const { return isValidDataFile(file) && files_[file].isOpen(); }

// An invalid id gets a function-local static empty string, so the returned reference never
// dangles.
const std::string& DataStore::path(DataFileId file) const {
    static const std::string empty;
    return isValidDataFile(file) ? paths_[file] : empty;
}

size_t DataStore::fileSize(DataFileId file) const { return isValidDataFile(file) ? files_[file].size() : 0; }

// Counts whole records only: a 100-byte file of 12-byte records gives 8; variable-length files and
// invalid ids give 0, and counts past 32 bits are clamped.
uint32_t DataStore::recordCount(DataFileId file) const {
    if (!isValidDataFile(file) || !isFixedRecordFile(file)) return 0;
    uint64_t n = fileSize(file) / dataFileInfo(file).recordSize;
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

// The old mapping is closed first, so a failed remap leaves the file unmapped; an empty path fails
// without a message.
bool DataStore::mapFile(DataFileId file, std::vector<DataMessage>* messages) {
    files_[file].close();
    const std::string& p = paths_[file];
    if (p.empty()) return false;
    // Opening as a regular file first turns a folder, pipe or device into an open error with its
    // own errno, before any mapping is tried.
    int fd = plat::openRegularFile(p);
    if (fd < 0) {
        int err = errno;
        if (messages) messages->push_back({mapOpenFailedText(p, err), "MMF Error", false});
        return false;
    }
    ::close(fd);
    // Cleared so that a mapping failure which sets no errno reports 0 rather than an older error.
    errno = 0;
    if (!files_[file].open(p)) {
        int err = errno;
        if (messages) messages->push_back({mapCreateFailedText(p, err), "MMF Error", false});
        return false;
    }
    return true;
}

bool DataStore::open(const DataStoreOptions& options, std::vector<DataMessage>& messages,
                     std::unique_ptr<RecordCache> cache) {
    // Starting from close means a second open keeps nothing from the first.
    close();
    options_ = options;
    mode_ = modeFor(options.hdUsageMax);
    if (mode_ == DataAccessMode::Cached) {
        // A cache supplied by the caller wins; otherwise the disk cache is tried when CacheSize is
        // above 0, and when DiskCache::open returns null the memory cache takes over, so cache_ is
        // never null in the cached mode. In the direct mode cache_ stays null, which is how the
        // read and patch methods tell the modes apart.
        if (!cache && options.cacheSizeMb > 0)
            cache = DiskCache::open({options.installDir, cacheGeometryForMegabytes(options.cacheSizeMb),
                                     options.orderCacheStartup, options.onCacheFatal});
        cache_ = cache ? std::move(cache) : makeMemoryRecordCache();
    }

    for (int i = 0; i < kDataFileCount; ++i) {
        auto id = static_cast<DataFileId>(i);
        const char* name = dataFileInfo(id).fileName;
        std::string installed = joinDataPath(options.installDir, name);
        // The direct mode takes the installed path unchecked; if it cannot be mapped, only a
        // non-fatal message results.
        if (mode_ == DataAccessMode::Direct) {
            paths_[i] = installed;
        } else if (canOpenForReading(installed)) {
            paths_[i] = installed;
        } else {
            std::string onCd = joinDataPath(options.cdDataDir, name);
            // A file found in neither directory is the only fatal case, and everything mapped so
            // far is closed again.
            if (!canOpenForReading(onCd)) {
                close();
                messages.push_back({notFoundOnCdOrHdText(name), "Unable to open file", true});
                return false;
            }
            paths_[i] = onCd;
        }
        // A mapping failure here only adds a non-fatal message and does not stop open from
        // returning true.
        mapFile(id, &messages);
    }
    return true;
}

// The memory cache keeps RecordCache's empty forget, so this has an effect only with a disk cache.
void DataStore::forget(DataFileId file, uint32_t n) {
    if (cache_ && isValidDataFile(file)) cache_->forget(file, n);
}

void DataStore::unmap(DataFileId file) {
    if (isValidDataFile(file)) files_[file].close();
}

bool DataStore::remap(DataFileId file, std::vector<DataMessage>* messages) {
    return isValidDataFile(file) && mapFile(file, messages);
}

// In the cached mode the whole mapped file is handed over as the source for a miss; in the direct
// mode the pointer is into the mapping and stays valid until the file is unmapped.
const uint8_t* DataStore::fixedRecord(DataFileId file, uint32_t n) {
    if (!isValidDataFile(file) || !isFixedRecordFile(file)) return nullptr;
    if (cache_) return cache_->fetchUnit(file, n, files_[file].bytes());
    uint32_t size = dataFileInfo(file).recordSize;
    if (!inside(int64_t(n) * size, size, files_[file].size())) return nullptr;
    return files_[file].data() + size_t(n) * size;
}

bool DataStore::indexRecord(DataFileId indexFile, uint32_t n, IndexRecord& out) {
    // Only files whose records are 12 bytes qualify, which rules out the map file and every
    // variable-length file.
    if (!isValidDataFile(indexFile) || dataFileInfo(indexFile).recordSize != kIndexRecordSize) return false;
    const uint8_t* p = fixedRecord(indexFile, n);
    if (!p) return false;
    out = parseIndexRecord(p);
    return true;
}

DataRecord DataStore::variableRecord(DataFileId indexFile, DataFileId dataFile, uint32_t n) {
    DataRecord result;
    // The table places each data file directly after its index file (ArtIdx 3, Art 4), which is
    // what dataFile - 1 relies on.
    if (!isValidDataFile(dataFile) || isFixedRecordFile(dataFile) || indexFile != dataFile - 1) return result;
    IndexRecord rec;
    if (!indexRecord(indexFile, n, rec)) return result;
    // Set before the presence checks, so extra comes back even for a deleted or out-of-range
    // record.
    result.extra = rec.extra;
    if (rec.offset < 0 || rec.length < 0) return result;
    const uint8_t* p = nullptr;
    if (cache_) {
        p = cache_->fetchVariable(dataFile, n, rec.offset, rec.length, files_[dataFile].bytes());
    } else if (inside(rec.offset, rec.length, files_[dataFile].size())) {
        // A zero-length record at the very end of an empty file has no address.
        p = files_[dataFile].data() ? files_[dataFile].data() + rec.offset : nullptr;
    }
    if (!p) return result;
    result.data = p;
    result.length = static_cast<size_t>(rec.length);
    return result;
}

bool DataStore::patchFixed(DataFileId file, uint32_t n, std::span<const uint8_t> bytes,
                           std::vector<DataMessage>& messages) {
    if (!isValidDataFile(file) || !isFixedRecordFile(file)) return false;
    if (bytes.size() != dataFileInfo(file).recordSize) return false;
    if (cache_) return cache_->patchFixed(file, n, bytes, files_[file].bytes());
    return patchFixedDirect(file, n, bytes, messages);
}

bool DataStore::patchFixedDirect(DataFileId file, uint32_t n, std::span<const uint8_t> bytes,
                                 std::vector<DataMessage>& messages) {
    uint32_t size = dataFileInfo(file).recordSize;
    // The write goes to the file under cdDataDir, not necessarily to the path that was mapped.
    std::string target = joinDataPath(options_.cdDataDir, dataFileInfo(file).fileName);
    // The file stays unmapped during the write and is remapped afterwards whether or not the write
    // succeeded, so readers see the new bytes through a fresh mapping.
    unmap(file);
    bool ok = false;
    {
        // A missing file or a failed length query (clamped to 0 bytes) leaves ok false, and the
        // file never grows here.
        FileCloser f{std::fopen(target.c_str(), "r+b")};
        // Only a record that already lies wholly inside the file is replaced.
        if (f.f && inside(int64_t(n) * size, size, static_cast<size_t>(std::max<int64_t>(0, fileLength(f.f)))))
            ok = writeAt(f.f, int64_t(n) * size, bytes.data(), bytes.size());
    }
    remap(file, &messages);
    return ok;
}

bool DataStore::patchVariable(DataFileId indexFile, DataFileId dataFile, uint32_t n, int32_t extra,
                              std::span<const uint8_t> bytes, std::vector<DataMessage>& messages) {
    if (!isValidDataFile(dataFile) || isFixedRecordFile(dataFile) || indexFile != dataFile - 1) return false;
    // Keeps the new length within the int32 length field of the index record.
    if (bytes.size() > 0x7FFFFFFF) return false;
    if (cache_) return cache_->patchVariable(indexFile, dataFile, n, extra, bytes, files_[indexFile].bytes());
    return patchVariableDirect(indexFile, dataFile, n, extra, bytes, messages);
}

bool DataStore::patchVariableDirect(DataFileId indexFile, DataFileId dataFile, uint32_t n, int32_t extra,
                                    std::span<const uint8_t> bytes, std::vector<DataMessage>& messages) {
    std::string indexPath = joinDataPath(options_.cdDataDir, dataFileInfo(indexFile).fileName);
    std::string dataPath = joinDataPath(options_.cdDataDir, dataFileInfo(dataFile).fileName);
    // As in patchFixedDirect, each file is unmapped while it is written and remapped on every way
    // out.
    unmap(indexFile);
    FileCloser index{std::fopen(indexPath.c_str(), "r+b")};
    if (!index.f) {
        remap(indexFile, &messages);
        // Failing to open the index for writing is the only failure reported here, and it is
        // fatal.
        messages.push_back({kMaxInstallPathText, "Error", true});
        return false;
    }
    bool ok = false;
    int64_t at = int64_t(n) * kIndexRecordSize;
    uint8_t old[kIndexRecordSize];
    int64_t indexLength = fileLength(index.f);
    if (indexLength >= 0 && inside(at, kIndexRecordSize, static_cast<size_t>(indexLength)) &&
        std::fseek(index.f, static_cast<long>(at), SEEK_SET) == 0 &&
        std::fread(old, 1, sizeof old, index.f) == sizeof old) {
        IndexRecord was = parseIndexRecord(old);
        int64_t oldLength = was.length < 0 ? 0 : was.length;
        int64_t newLength = static_cast<int64_t>(bytes.size());
        // Starts out as a deletion carrying the new extra; the data branch fills in offset and
        // length.
        IndexRecord now{-1, 0, extra};
        if (newLength == 0) {
            ok = true;  // deleted: offset -1, length 0, no data written
        } else {
            unmap(dataFile);
            FileCloser data{std::fopen(dataPath.c_str(), "r+b")};
            int64_t dataLength = data.f ? fileLength(data.f) : -1;
            if (dataLength >= 0) {
                // A record that shrinks keeps its place, but only when that place
                // is real: an absent record (offset -1) or one whose old space
                // leaves the file is appended instead of written before the file.
                bool keepPlace = was.offset >= 0 && oldLength >= newLength &&
                                 inside(was.offset, oldLength, static_cast<size_t>(dataLength));
                // With old offset 100 and length 50 in a 1000-byte file, new data of 30 bytes is
                // written at 100, while new data of 60 bytes is appended at 1000 and gets offset
                // 1000.
                now.offset = keepPlace ? was.offset : static_cast<int32_t>(dataLength);
                now.length = static_cast<int32_t>(newLength);
                // An append is refused when its end would pass the largest int32 offset; the old
                // bytes of a moved record stay in the file with nothing naming them.
                ok = (keepPlace || dataLength <= 0x7FFFFFFF - newLength) &&
                     writeAt(data.f, now.offset, bytes.data(), bytes.size());
            }
            // Closed here, ahead of the FileCloser, so the remap sees the finished file.
            if (data.f) std::fclose(data.f);
            data.f = nullptr;
            remap(dataFile, &messages);
        }
        // The index record is written only after its data, so a failed data write leaves the old
        // index record, and the old data it names, in place.
        if (ok) {
            uint8_t rec[kIndexRecordSize];
            storeIndexRecord(rec, now);
            ok = writeAt(index.f, at, rec, sizeof rec);
        }
    }
    std::fclose(index.f);
    index.f = nullptr;
    remap(indexFile, &messages);
    return ok;
}

}  // namespace ks
