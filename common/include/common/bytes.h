#pragma once
// Bounded reading and writing of byte buffers.
//
// ByteReader never reads outside the span it was given: a read past the end
// returns zero, marks the reader failed and keeps it failed, so a parser can
// read a whole record and check ok() once at the end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool ok() const { return ok_; }
    size_t size() const { return size_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
    const uint8_t* data() const { return data_; }

    // Moves to an absolute position; past the end fails the reader.
    bool seek(size_t pos) {
        if (!ok_ || pos > size_) return fail();
        pos_ = pos;
        return true;
    }
    bool skip(size_t n) { return has(n) ? (pos_ += n, true) : fail(); }

    uint8_t u8() { return has(1) ? data_[pos_++] : (fail(), 0); }
    int8_t i8() { return static_cast<int8_t>(u8()); }

    uint16_t u16le() { return static_cast<uint16_t>(uint_le(2)); }
    uint32_t u32le() { return static_cast<uint32_t>(uint_le(4)); }
    int16_t i16le() { return static_cast<int16_t>(u16le()); }
    int32_t i32le() { return static_cast<int32_t>(u32le()); }

    uint16_t u16be() { return static_cast<uint16_t>(uint_be(2)); }
    uint32_t u32be() { return static_cast<uint32_t>(uint_be(4)); }
    int16_t i16be() { return static_cast<int16_t>(u16be()); }
    int32_t i32be() { return static_cast<int32_t>(u32be()); }

    // Copies n bytes out; fails (and copies nothing) when fewer remain.
    bool bytes(void* out, size_t n) {
        if (!has(n)) return fail();
        if (n) std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }

    // A view of the next n bytes, or an empty span (and failure) when fewer remain.
    std::span<const uint8_t> view(size_t n) {
        if (!has(n)) return fail(), std::span<const uint8_t>{};
        std::span<const uint8_t> s(data_ + pos_, n);
        pos_ += n;
        return s;
    }

    // A fixed-width text field: the text ends at the first zero within the width.
    std::string fixedString(size_t width) {
        std::span<const uint8_t> s = view(width);
        size_t len = 0;
        while (len < s.size() && s[len] != 0) ++len;
        return std::string(reinterpret_cast<const char*>(s.data()), len);
    }

    // A zero-terminated text of at most maxLength characters; fails if no terminator is found.
    std::string cString(size_t maxLength) {
        size_t len = 0;
        while (ok_ && pos_ + len < size_ && data_[pos_ + len] != 0) {
            if (len == maxLength) return fail(), std::string{};
            ++len;
        }
        if (!ok_ || pos_ + len >= size_) return fail(), std::string{};
        std::string s(reinterpret_cast<const char*>(data_ + pos_), len);
        pos_ += len + 1;
        return s;
    }

    bool fail() {
        ok_ = false;
        return false;
    }

private:
    bool has(size_t n) const { return ok_ && n <= size_ - pos_; }
    uint64_t uint_le(size_t n) {
        if (!has(n)) return fail(), 0;
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint64_t(data_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }
    uint64_t uint_be(size_t n) {
        if (!has(n)) return fail(), 0;
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = (v << 8) | data_[pos_ + i];
        pos_ += n;
        return v;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Appends to a growing byte vector.
class ByteWriter {
public:
    void u8(uint8_t v) { buf_.push_back(v); }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void u16le(uint16_t v) { put_le(v, 2); }
    void u32le(uint32_t v) { put_le(v, 4); }
    void u16be(uint16_t v) { put_be(v, 2); }
    void u32be(uint32_t v) { put_be(v, 4); }
    void bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        buf_.insert(buf_.end(), b, b + n);
    }
    void zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
    // Writes text into a zero-padded field of exactly width bytes; the text is
    // cut so that at least one terminating zero remains.
    void fixedString(std::string_view s, size_t width) {
        if (width == 0) return;
        size_t n = s.size() < width ? s.size() : width - 1;
        bytes(s.data(), n);
        zeros(width - n);
    }
    void patchU16be(size_t at, uint16_t v) {
        if (at + 2 <= buf_.size()) {
            buf_[at] = static_cast<uint8_t>(v >> 8);
            buf_[at + 1] = static_cast<uint8_t>(v);
        }
    }

    size_t size() const { return buf_.size(); }
    const std::vector<uint8_t>& data() const { return buf_; }
    std::vector<uint8_t> take() { return std::move(buf_); }

private:
    void put_le(uint64_t v, size_t n) {
        for (size_t i = 0; i < n; ++i) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void put_be(uint64_t v, size_t n) {
        for (size_t i = n; i-- > 0;) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> buf_;
};

}  // namespace ks
