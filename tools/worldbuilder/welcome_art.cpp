// The installer's pictures on the distribution image: the backdrop in its
// three sizes and the icons of the six installation steps, as PNG in the
// image's art folder.

#include <cmath>
#include <string>

#include "worldbuilder/welcome_art.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

using namespace paint;

namespace {

// A round badge with the step's symbol, plain in slate or, for the step under
// way, in gold with a glow. Shapes are tested at 4 x 4 points a pixel.

using Shape = bool (*)(float x, float y);  // x, y in 0..48

bool inCircle(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }
bool inBox(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
bool inFrame(float x, float y, float x0, float y0, float x1, float y1, float t) {
    return inBox(x, y, x0, y0, x1, y1) && !inBox(x, y, x0 + t, y0 + t, x1 - t, y1 - t);
}
bool nearSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float vx = bx - ax, vy = by - ay;
    float t = clamp01(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy));
    float dx = x - ax - t * vx, dy = y - ay - t * vy;
    return dx * dx + dy * dy <= r * r;
}

// 1: the game from the disc.
bool disc(float x, float y) {
    return inCircle(x, y, 24, 24, 13) && !inCircle(x, y, 24, 24, 3.5f) &&
           !(inCircle(x, y, 24, 24, 7.5f) && !inCircle(x, y, 24, 24, 6.2f));
}
// 2: the runtime libraries: a display showing a solid.
bool display(float x, float y) {
    if (inFrame(x, y, 11, 12, 37, 31, 2.5f)) return true;
    if (inBox(x, y, 22, 31, 26, 35) || inBox(x, y, 17, 35, 31, 37.5f)) return true;
    // A cube drawn in outline: a hexagon and the three edges meeting at its near corner.
    static const float kCube[][2] = {{24, 15.5f}, {29.4f, 18.6f}, {29.4f, 24.6f}, {24, 27.7f}, {18.6f, 24.6f}, {18.6f, 18.6f}};
    for (int i = 0; i < 6; ++i)
        if (nearSegment(x, y, kCube[i][0], kCube[i][1], kCube[(i + 1) % 6][0], kCube[(i + 1) % 6][1], 0.9f)) return true;
    return nearSegment(x, y, 24, 21.6f, 18.6f, 18.6f, 0.8f) || nearSegment(x, y, 24, 21.6f, 29.4f, 18.6f, 0.8f) ||
           nearSegment(x, y, 24, 21.6f, 24, 27.7f, 0.8f);
}
// 3: the Internet: a globe.
bool globe(float x, float y) {
    float dx = x - 24, dy = y - 24, r = std::sqrt(dx * dx + dy * dy);
    if (r > 13) return false;
    if (r > 11) return true;
    float meridian = std::fabs(std::sqrt(dx * dx / (5.5f * 5.5f) + dy * dy / (12.f * 12.f)) - 1);
    return meridian < 0.12f || std::fabs(dx) < 0.9f || std::fabs(dy) < 0.9f || std::fabs(std::fabs(dy) - 6.5f) < 0.9f;
}
// 4: a web browser: a window with a title bar and lines of text.
bool browser(float x, float y) {
    if (inFrame(x, y, 10, 12, 38, 36, 2)) return true;
    if (inBox(x, y, 10, 12, 38, 17.5f)) return !inCircle(x, y, 14, 14.8f, 1.3f);
    return inBox(x, y, 14, 21, 34, 22.8f) || inBox(x, y, 14, 25.5f, 30, 27.3f) || inBox(x, y, 14, 30, 32, 31.8f);
}
// 5: the account: a person.
bool person(float x, float y) {
    if (inCircle(x, y, 24, 17.5f, 6)) return true;
    float dx = (x - 24) / 12.5f, dy = (y - 37) / 11.f;
    return y <= 37 && dx * dx + dy * dy <= 1;
}
// 6: done: a check mark.
bool check(float x, float y) {
    return nearSegment(x, y, 14.5f, 25, 21, 31.5f, 2.6f) || nearSegment(x, y, 21, 31.5f, 34, 16.5f, 2.6f);
}

constexpr Shape kSymbols[welcome::kStepCount] = {disc, display, globe, browser, person, check};

}  // namespace

Canvas paintStepIcon(int step, bool current) {
    constexpr int kSize = welcome::kStepIconPixels;
    Canvas c(kSize, kSize);
    const Rgb rimTop = current ? rgb8(255, 244, 190) : rgb8(150, 160, 178);
    const Rgb faceTop = current ? rgb8(255, 214, 110) : rgb8(96, 106, 124);
    const Rgb faceBottom = current ? rgb8(206, 128, 30) : rgb8(52, 58, 72);
    const Rgb ink = current ? rgb8(72, 36, 6) : rgb8(214, 220, 230);
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            float badge = 0, rim = 0, symbol = 0;
            for (int s = 0; s < 16; ++s) {
                float x = float(px) + (float(s % 4) + 0.5f) / 4, y = float(py) + (float(s / 4) + 0.5f) / 4;
                badge += inCircle(x, y, 24, 24, 21) ? 1 : 0;
                rim += inCircle(x, y, 24, 24, 21) && !inCircle(x, y, 24, 24, 19.5f) ? 1 : 0;
                symbol += kSymbols[step](x, y) ? 1 : 0;
            }
            badge /= 16, rim /= 16, symbol /= 16;
            float dx = float(px) + 0.5f - 24, dy = float(py) + 0.5f - 24, r = std::sqrt(dx * dx + dy * dy);
            if (current) c.over(px, py, rgb8(255, 200, 80), 0.55f * std::exp(-std::pow(std::max(0.f, r - 19) / 2.6f, 2.f)));
            else c.over(px, py, rgb8(0, 0, 0), 0.35f * std::exp(-std::pow(std::max(0.f, r - 20) / 1.6f, 2.f)));
            float t = clamp01((float(py) - 3) / 42);
            Rgb face = mix(faceTop, faceBottom, t);
            // A soft light from the upper left.
            face = face + rgb8(255, 255, 255) * (0.18f * std::exp(-((dx + 7) * (dx + 7) + (dy + 9) * (dy + 9)) / 120.f));
            c.over(px, py, face, badge);
            c.over(px, py, mix(rimTop, faceBottom, t), rim);
            c.over(px, py, ink, symbol);
        }
    return c;
}


bool writeWelcomeArt(COutputDir& root) {
    using namespace welcome;
    std::string folder = std::string(kArtFolder) + "/";
    std::string error;
    for (BackdropSize size : {BackdropSize::Small, BackdropSize::Medium, BackdropSize::Large}) {
        Bytes png = encodePng(paintBackdrop(size, error), false);
        if (!error.empty()) root.fail(error);
        if (png.empty()) root.fail(std::string("cannot encode ") + backdropFile(size));
        if (!root.ok() || !root.write(folder + backdropFile(size), png)) return false;
    }
    for (int step = 0; step < kStepCount; ++step)
        for (bool current : {false, true}) {
            Bytes png = encodePng(paintStepIcon(step, current), true);
            if (png.empty()) root.fail("cannot encode " + stepIconFile(step, current));
            if (!root.ok() || !root.write(folder + stepIconFile(step, current), png)) return false;
        }
    return true;
}


}  // namespace ks::wb
