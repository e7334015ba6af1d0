/*
 * Applies one pixel operation over a run of pixels from a source to a destination row, forwards or
 * mirrored. Each operation is an OpTraits specialisation giving a per-pixel formula plus flags for
 * skipping zero source pixels and for reading the destination; run instantiates one loop per
 * operation, step and pixel format, and dispatch picks the loop at run time. writePixels and
 * writePixelsReversed choose the grey or hue table, fall back to plain operations when it is null,
 * and pick the 5-6-5 or 5-5-5 path.
 */
#include "data/pixel_ops.h"

#include <cstring>

#include "data/colour.h"

namespace ks {

namespace {

// kSkipZero: a zero source pixel leaves the destination as it was. kReadsDest: the formula needs
// the current destination pixel.
enum Flags : unsigned { kSkipZero = 1, kReadsDest = 2 };

// One pixel operation as a function of (source, destination) in 5-5-5.
template <PixelOp Op>
struct OpTraits;

#define KS_OP(name, flags, expr)                                                \
    template <>                                                                 \
    struct OpTraits<PixelOp::name> {                                            \
        static constexpr unsigned kFlags = flags;                               \
        static Pixel apply(HueShades h, Pixel s, Pixel d) { return expr; }      \
    };

// Unused arguments are cast to void inside the comma expression, whose last operand is the result;
// FaintBlend differs from Blend only by the swapped arguments to blend.
KS_OP(Copy, 0, ((void)h, (void)d, s))
KS_OP(TransparentCopy, kSkipZero, ((void)h, (void)d, s))
KS_OP(Hue, 0, ((void)d, shade(h, s)))
KS_OP(PartialHue, 0, ((void)d, partialShade(h, s)))
KS_OP(Blend, kReadsDest, ((void)h, blend(s, d)))
KS_OP(FaintBlend, kReadsDest, ((void)h, blend(d, s)))
KS_OP(HueBlend, kReadsDest, blend(shade(h, s), d))
KS_OP(PartialHueBlend, kReadsDest, blend(partialShade(h, s), d))
KS_OP(TransparentBlend, kSkipZero | kReadsDest, ((void)h, blend(s, d)))
KS_OP(TransparentFaintBlend, kSkipZero | kReadsDest, ((void)h, blend(d, s)))
KS_OP(TransparentHue, kSkipZero, ((void)d, shade(h, s)))
KS_OP(TransparentPartialHue, kSkipZero, ((void)d, partialShade(h, s)))
KS_OP(TransparentHueBlend, kSkipZero | kReadsDest, blend(shade(h, s), d))
KS_OP(TransparentPartialHueBlend, kSkipZero | kReadsDest, blend(partialShade(h, s), d))
KS_OP(Shadow, kSkipZero | kReadsDest, ((void)h, (void)s, shadowOf(d)))
// The table rides in the hue's place; bit 15 is not part of the colour.
KS_OP(Grey, 0, ((void)d, h[s & 0x7FFF]))
#undef KS_OP

template <PixelOp Op, int Step, bool Wide>
void run(HueShades h, Pixel* dst, UnalignedPixels src, int count) {
    constexpr unsigned flags = OpTraits<Op>::kFlags;
    for (int i = 0; i < count; ++i) {
        // Step is 1 or -1; with -1 src points at the last source pixel, so the source is read
        // backwards while dst advances, mirroring the run.
        Pixel s = src[i * Step];
        Pixel orig = dst[i];
        Pixel d = 0;
        // Only loaded when needed; on the 5-6-5 path it is narrowed so every formula works in
        // 5-5-5, and the result is widened back before the store.
        if constexpr (flags & (kReadsDest | kSkipZero)) d = Wide ? narrow565(orig) : orig;
        Pixel out = OpTraits<Op>::apply(h, s, d);
        if constexpr (Wide) out = widen565(out);
        // A select rather than a branch, so that the loop vectorises; a
        // skipped pixel is stored back unchanged.
        if constexpr (flags & kSkipZero) out = s ? out : orig;
        dst[i] = out;
    }
}

// Hue operations without a hue fall back to their plain forms.
PixelOp withoutHue(PixelOp op) {
    // Without a table, hue and grey operations lose only their hue and keep their blending and
    // transparency, e.g. TransparentPartialHueBlend becomes TransparentBlend; Grey falls back to
    // Copy because it indexes the table.
    switch (op) {
    case PixelOp::Hue:
    case PixelOp::PartialHue:
    case PixelOp::Grey: return PixelOp::Copy;
    case PixelOp::HueBlend:
    case PixelOp::PartialHueBlend: return PixelOp::Blend;
    case PixelOp::TransparentHue:
    case PixelOp::TransparentPartialHue: return PixelOp::TransparentCopy;
    case PixelOp::TransparentHueBlend:
    case PixelOp::TransparentPartialHueBlend: return PixelOp::TransparentBlend;
    default: return op;
    }
}

template <int Step, bool Wide>
void dispatch(PixelOp op, HueShades h, Pixel* dst, UnalignedPixels src, int count) {
    // Turns the run-time operation into one of the 16 compile-time loops for this step and format;
    // four dispatch instantiations give 64 loops in all.
    switch (op) {
#define KS_CASE(name) \
    case PixelOp::name: run<PixelOp::name, Step, Wide>(h, dst, src, count); break;
        KS_CASE(Copy)
        KS_CASE(TransparentCopy)
        KS_CASE(Hue)
        KS_CASE(PartialHue)
        KS_CASE(Blend)
        KS_CASE(FaintBlend)
        KS_CASE(HueBlend)
        KS_CASE(PartialHueBlend)
        KS_CASE(TransparentBlend)
        KS_CASE(TransparentFaintBlend)
        KS_CASE(TransparentHue)
        KS_CASE(TransparentPartialHue)
        KS_CASE(TransparentHueBlend)
        KS_CASE(TransparentPartialHueBlend)
        KS_CASE(Shadow)
        KS_CASE(Grey)
#undef KS_CASE
    }
}

// The grey operation reads the grey table where the others read the hue.
HueShades tableOf(const PixelWriter& w) { return w.op == PixelOp::Grey ? w.grey : w.hue; }

}  // namespace

void writePixels(const PixelWriter& w, Pixel* dst, UnalignedPixels src, int count) {
    if (count <= 0) return;
    HueShades table = tableOf(w);
    PixelOp op = table ? w.op : withoutHue(w.op);
    // A plain 5-5-5 copy needs no per-pixel work, so it is a single memcpy of count pixels; on the
    // 5-6-5 path even Copy goes through run to widen each pixel.
    if (op == PixelOp::Copy && !w.use565) {
        std::memcpy(dst, src.bytes(), static_cast<size_t>(count) * sizeof(Pixel));
        return;
    }
    if (w.use565)
        dispatch<1, true>(op, table, dst, src, count);
    else
        dispatch<1, false>(op, table, dst, src, count);
}

void writePixelsReversed(const PixelWriter& w, Pixel* dst, UnalignedPixels src, int count) {
    if (count <= 0) return;
    HueShades table = tableOf(w);
    PixelOp op = table ? w.op : withoutHue(w.op);
    // No memcpy shortcut here because the source is read backwards, starting at its last pixel.
    UnalignedPixels last = src + (count - 1);
    if (w.use565)
        dispatch<-1, true>(op, table, dst, last, count);
    else
        dispatch<-1, false>(op, table, dst, last, count);
}

}  // namespace ks
