/*
 * Maps the light index and data files and turns each 12-byte index record into a LightImage that
 * points straight into the mapped data, so an image stays valid only while both mappings do. load
 * clears the images and both mappings first, then hands the mapped bytes to parse. parse can also
 * be given spans the caller keeps alive.
 */
#include "data/lights.h"

#include "common/bytes.h"

namespace ks {

namespace {
constexpr size_t kRecordBytes = 12;
}

bool LightImages::load(const std::string& indexPath, const std::string& dataPath) {
    images_.fill({});
    indexFile_.close();
    dataFile_.close();
    if (!indexFile_.open(indexPath) || !dataFile_.open(dataPath)) {
        indexFile_.close();
        dataFile_.close();
        return false;
    }
    parse(indexFile_.bytes(), dataFile_.bytes());
    return true;
}

void LightImages::parse(std::span<const uint8_t> index, std::span<const uint8_t> data) {
    images_.fill({});
    // Stops at 100 images or when the next 12-byte record would run past the index; a 30-byte
    // index yields records 0 and 1 only.
    for (size_t i = 0; i < images_.size() && (i + 1) * kRecordBytes <= index.size(); ++i) {
        ByteReader r(index.subspan(i * kRecordBytes, kRecordBytes));
        int32_t offset = r.i32le();
        uint32_t length = r.u32le();
        uint16_t width = r.u16le(), height = r.u16le();
        // Sizes in 64 bits, so no product or sum can wrap.
        uint64_t pixels = uint64_t(width) * height;
        // A negative offset, a zero-sized image, or width x height larger than the record's length
        // leaves that slot empty.
        if (offset < 0 || pixels == 0 || pixels > length) continue;
        if (uint64_t(uint32_t(offset)) + pixels > data.size()) continue;
        images_[i] = {width, height, reinterpret_cast<const int8_t*>(data.data() + offset)};
    }
}

LightImage LightImages::image(int index) const {
    if (index < 0 || index >= kLightImageCount) return {};
    return images_[size_t(index)];
}

int LightImages::count() const {
    int n = 0;
    for (const LightImage& i : images_) n += i.empty() ? 0 : 1;
    return n;
}

}  // namespace ks
