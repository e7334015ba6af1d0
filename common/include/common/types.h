#pragma once
// Value types that every subsystem speaks in.

#include <cstdint>

namespace ks {

using Serial = uint32_t;   // bit 0x40000000 set: an item; clear: a mobile
using Graphic = uint16_t;  // tile or art number; the body type for mobiles
using Hue = uint16_t;      // colour-table number, 0 = none
using Pixel = uint16_t;    // 5-5-5 (or 5-6-5 on a 5-6-5 screen), 0 = transparent

constexpr Serial kNoSerial = 0xFFFFFFFFu;
constexpr Serial kItemSerialBit = 0x40000000u;
inline bool isItemSerial(Serial s) { return (s & kItemSerialBit) != 0; }

constexpr int kMainWorldWidth = 5120;
constexpr int kMainWorldHeight = 4096;

struct MapPosition {
    uint16_t x = 0;
    uint16_t y = 0;
    int8_t z = 0;
    friend bool operator==(const MapPosition&, const MapPosition&) = default;
};

// Map direction 0..7 clockwise from north; bit 0x80 marks running.
enum Direction : uint8_t { North, NorthEast, East, SouthEast, South, SouthWest, West, NorthWest };
constexpr uint8_t kRunningBit = 0x80;
constexpr int kDirectionDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirectionDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Left, top inclusive; right, bottom exclusive.
struct ClipRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

}  // namespace ks
