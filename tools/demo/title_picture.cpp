/*
 * Paints the title picture from back to front: sky and sun, mountains, sea and ground, then the
 * letters, each layer covering parts of the ones before. Pixels are palette indices, and the
 * constants below tie them to the ramps that TitlePalette fills, so a ramp's start or length has
 * to change in both the palette and the drawing code. Letters are described as inside tests on a
 * point, which DrawShape samples pixel by pixel.
 */
#include "title_picture.h"

#include <cmath>
#include <functional>

namespace tools {
namespace {

// Palette layout of the picture.
constexpr int kSky = 1;        // 64 shades, top to horizon
constexpr int kSun = 65;       // 32 shades, top to bottom
constexpr int kGold = 97;      // 32 shades of the letters
constexpr int kSea = 200;      // 32 shades, horizon down (past C0h, so
                               // single pixels need a run byte)
constexpr int kMountainFar = 161;
constexpr int kMountainNear = 162;
constexpr int kGround = 163;
constexpr int kShadow = 164;
constexpr int kStar = 240;
constexpr int kGlow = 166;

// First row of the sea; the sky, the sun and the glow line end on the row above. kShore likewise
// is the first row of the ground.
constexpr int kHorizon = 94;
constexpr int kShore = 134;

struct Rgb {
  double r, g, b;
};

// Both ends are included: the first entry is from, the last is to. A count of 1 would divide by
// zero, so it takes from alone and the empty to of the single colours has no effect.
void SetRamp(Palette& palette, int first, int count, Rgb from, Rgb to) {
  for (int i = 0; i < count; ++i) {
    double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
    int at = 3 * (first + i);
    palette[at] = static_cast<uint8_t>(std::lround(from.r + (to.r - from.r) * t));
    palette[at + 1] = static_cast<uint8_t>(std::lround(from.g + (to.g - from.g) * t));
    palette[at + 2] = static_cast<uint8_t>(std::lround(from.b + (to.b - from.b) * t));
  }
}

Palette TitlePalette() {
  Palette palette{};
  SetRamp(palette, kSky, 32, {1, 1, 10}, {22, 6, 30});
  // Second half of the sky ramp; it starts close to where the first half ends, so the join does
  // not show as an edge.
  SetRamp(palette, kSky + 32, 32, {24, 7, 30}, {62, 30, 22});
  SetRamp(palette, kSun, 32, {63, 62, 26}, {63, 18, 34});
  SetRamp(palette, kGold, 32, {63, 60, 36}, {46, 22, 2});
  SetRamp(palette, kSea, 32, {14, 8, 30}, {2, 2, 10});
  SetRamp(palette, kMountainFar, 1, {14, 5, 22}, {});
  SetRamp(palette, kMountainNear, 1, {7, 2, 13}, {});
  SetRamp(palette, kGround, 1, {3, 1, 7}, {});
  SetRamp(palette, kShadow, 1, {0, 0, 2}, {});
  SetRamp(palette, kStar, 1, {63, 63, 56}, {});
  SetRamp(palette, kGlow, 1, {63, 44, 30}, {});
  return palette;
}

uint8_t Colour(int index) { return static_cast<uint8_t>(index); }

void DrawSkyAndSun(Canvas& picture) {
  // The last row, y = 93, gives 93 * 64 / 94 = 63, the ramp's final shade, so the sky never runs
  // into the sun's entries.
  for (int y = 0; y < kHorizon; ++y) picture.FillRect(0, y, 320, 1, Colour(kSky + y * 64 / kHorizon));
  for (int i = 0; i < 48; ++i) {  // stars, thinning towards the horizon
    // Fixed arithmetic in place of random numbers, so each run places the stars alike; the
    // remainder keeps them in rows 0 to 47.
    int x = (i * 97 + 31) % 320, y = (i * i * 13 + i * 7) % 48;
    picture.Plot(x, y, Colour(kStar));
  }
  const int cx = 160, cy = kHorizon - 4, radius = 40;
  for (int y = cy - radius; y < kHorizon; ++y) {
    int fromTop = y - (cy - radius);
    // The lower half is cut by bands that widen towards the sea.
    int band = fromTop - radius / 2;
    // Skipped rows leave the sky visible. band runs up to 23: 8 is skipped alone (row 78), then 16
    // and 17 together (rows 86 and 87).
    if (band > 0 && band % 8 < 1 + band / 10) continue;
    int half = static_cast<int>(std::sqrt(std::max(0, radius * radius - (y - cy) * (y - cy))));
    // Dividing by radius + 6 keeps the shade inside the ramp: the lowest row has fromTop = 43, and
    // 43 * 32 / 46 = 29.
    picture.FillRect(cx - half, y, 2 * half + 1, 1, Colour(kSun + fromTop * 32 / (radius + 6)));
  }
}

void DrawMountains(Canvas& picture) {
  const int far[][3] = {{20, 62, 2}, {70, 70, 3}, {260, 64, 2}, {305, 72, 3}};
  for (const auto& peak : far) picture.FillPeak(peak[0], peak[1], peak[2], kHorizon, Colour(kMountainFar));
  const int near[][3] = {{-10, 68, 1}, {45, 78, 2}, {285, 76, 2}, {330, 66, 1}};
  for (const auto& peak : near) picture.FillPeak(peak[0], peak[1], peak[2], kHorizon, Colour(kMountainNear));
  // Drawn after the peaks so that the glow runs unbroken across their feet.
  picture.FillRect(0, kHorizon - 1, 320, 1, Colour(kGlow));
}

void DrawSea(Canvas& picture) {
  for (int y = kHorizon; y < kShore; ++y) {
    // The last row of the sea uses shade 39 * 32 / 40 = 31, the end of its ramp.
    picture.FillRect(0, y, 320, 1, Colour(kSea + (y - kHorizon) * 32 / (kShore - kHorizon)));
    int k = y - kHorizon;
    if (k % 3 == 1) {  // the sun's reflection, in shrinking dashes
      // The dash at k = 1 is 86 pixels wide, the one at k = 37 only 14.
      int half = 44 - k;
      if (half > 2) picture.FillRect(160 - half, y, 2 * half, 1, Colour(kSun + std::min(31, 8 + k / 2)));
    }
  }
  picture.FillRect(0, kShore, 320, 200 - kShore, Colour(kGround));
}

using Shape = std::function<bool(double x, double y)>;  // x, y within the letter's box

// Tests each pixel at its centre, hence the 0.5. The shadow pass has to come first, or it would
// cover the gold. The gold ramp is stretched over the shape's own height: in a letter 54 rows high
// the bottom row gets shade 53 * 32 / 54 = 31, and a dot runs through nearly the whole ramp in 12
// rows.
void DrawShape(Canvas& picture, int left, int top, int width, int height, const Shape& inside) {
  for (int pass = 0; pass < 2; ++pass) {
    int offset = pass == 0 ? 3 : 0;  // drop shadow first
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (inside(x + 0.5, y + 0.5))
          picture.Plot(left + x + offset, top + y + offset,
                       Colour(pass == 0 ? kShadow : kGold + y * 32 / height));
  }
}

void DrawLetters(Canvas& picture) {
  const int top = 140, height = 54, stroke = 11;
  const double w = 44, h = height, t = stroke;
  // The bowl is the lower half of a ring with radii 11 and 22 around (22, 32). At y = 32 it spans
  // x from 0 to 11 and from 33 to 44, just the widths of hook and stem, so the parts join without
  // a step.
  Shape letterJ = [=](double x, double y) {
    double cy = h - w / 2, d = std::hypot(x - w / 2, y - cy);
    bool bar = y < t && x >= w * 0.25;
    bool stem = x >= w - t && y < cy;
    bool bowl = y >= cy && d <= w / 2 && d >= w / 2 - t;
    bool hook = x < t && y >= cy - t && y < cy;
    return bar || stem || bowl || hook;
  };
  // Between two ellipses: the outer radii are 25 and 27, the inner ones 14 and 16, both smaller by
  // the stroke.
  Shape letterO = [=](double x, double y) {
    double rx = 25, ry = h / 2, dx = x - rx, dy = y - ry;
    double outer = dx * dx / (rx * rx) + dy * dy / (ry * ry);
    double inner = dx * dx / ((rx - t) * (rx - t)) + dy * dy / ((ry - t) * (ry - t));
    return outer <= 1 && inner > 1;
  };
  // Measures the distance to each diagonal of the box; within 6.5 pixels of either one counts as
  // ink.
  Shape letterX = [=](double x, double y) {
    double length = std::hypot(w, h);
    return std::abs(x * h - y * w) / length < t / 2 + 1 || std::abs((w - x) * h - y * w) / length < t / 2 + 1;
  };
  Shape dot = [=](double x, double y) { return std::hypot(x - 6, y - 6) <= 6; };
  // The gaps between the boxes are at least 10 pixels, more than the shadow's offset of 3, so no
  // shadow falls on a neighbour. The dots are centred on the letters' height.
  DrawShape(picture, 60, top, 44, height, letterJ);
  DrawShape(picture, 116, top + height / 2 - 6, 12, 12, dot);
  DrawShape(picture, 138, top, 50, height, letterO);
  DrawShape(picture, 198, top + height / 2 - 6, 12, 12, dot);
  DrawShape(picture, 220, top, 44, height, letterX);
}

}  // namespace

TitlePicture MakeTitlePicture() {
  TitlePicture title;
  title.dacPalette = TitlePalette();
  DrawSkyAndSun(title.pixels);
  DrawMountains(title.pixels);
  DrawSea(title.pixels);
  DrawLetters(title.pixels);
  return title;
}

}  // namespace tools
