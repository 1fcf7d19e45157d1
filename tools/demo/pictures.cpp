/*
 * Paints the demo's pictures from flat shapes and font text, and packs a canvas into bytes with
 * its size in front. Painting runs from back to front, since later calls overwrite earlier ones,
 * so the order of calls is part of each picture.
 */
#include "pictures.h"

#include <cmath>

#include "palette.h"

namespace tools {

Bytes LmpBytes(const Canvas& picture) {
  Bytes lmp;
  PutLe32(lmp, static_cast<uint32_t>(picture.width));
  PutLe32(lmp, static_cast<uint32_t>(picture.height));
  lmp.insert(lmp.end(), picture.pixels.begin(), picture.pixels.end());
  return lmp;
}

Canvas MakeLandscape(const VgaFont& font, int width, int height) {
  Canvas picture(width, height);
  const int horizon = height * 3 / 5;
  // The sky's shade runs from 2 at the top to 13 just above the horizon.
  for (int y = 0; y < horizon; ++y) picture.FillRect(0, y, width, 1, Shade(Hue::Sky, 2 + 12 * y / horizon));
  picture.FillCircle(width * 3 / 4, horizon / 3, height / 10, Shade(Hue::Yellow, 13));
  picture.FillCircle(width * 3 / 4, horizon / 3, height / 14, Shade(Hue::Yellow, 15));
  // Tenths of the width, height in percent and slope. At 320 by 200 the horizon is row 120, and
  // the first peak stands at x 32, y 120 - 60 - 10 = 50.
  const int peaks[][3] = {{1, 30, 2}, {3, 18, 3}, {5, 36, 2}, {7, 24, 2}, {9, 40, 3}};
  for (const auto& peak : peaks)
    picture.FillPeak(width * peak[0] / 10, horizon - height * peak[1] / 100 - 10, peak[2], horizon,
                     Shade(Hue::Violet, 3 + peak[2]));
  for (int y = horizon; y < height; ++y) {
    // Depth runs from 0 to at most 9, so the shade never drops below 0.
    int depth = (y - horizon) * 10 / (height - horizon);
    picture.FillRect(0, y, width, 1, Shade(Hue::Green, 9 - depth));
  }
  // A lake with a few bands of light on it.
  for (int y = horizon + 8; y < horizon + 30 && y < height; ++y) {
    // The lake loses two pixels on each side per row. In a narrow picture half can turn negative,
    // and FillRect then draws nothing.
    int half = width / 5 - (y - horizon - 8) * 2;
    picture.FillRect(width / 2 - half, y, 2 * half, 1, Shade(Hue::Blue, 6 + (y % 4 == 0 ? 4 : 0)));
  }
  for (int i = 0; i < 9; ++i) {
    int x = 20 + i * width / 9, y = horizon + 36 + (i * 7) % 20;
    picture.FillPeak(x, y - 22, 1, y, Shade(Hue::Green, 3));
    picture.FillRect(x - 1, y, 3, 5, Shade(Hue::Brown, 5));
  }
  // The offset copy comes first, so the letters drawn next lie over it like text over a shadow.
  picture.DrawText(font, 18, 14, "JOX", Grey(2), 4);
  picture.DrawText(font, 16, 12, "JOX", Grey(15), 4);
  return picture;
}

Canvas MakeBrickTile() {
  Canvas tile(64, 64, Shade(Hue::Brown, 3));
  for (int row = 0; row < 8; ++row) {
    int shift = (row % 2) * 8;
    // Odd rows are shifted by half a brick, so brick -1 fills the gap at the left edge. It
    // continues brick 3, cut at the right edge, in the same tone, so rows join when tiles repeat.
    for (int brick = -1; brick < 4; ++brick) {
      int x = brick * 16 + shift + 1, y = row * 8 + 1;
      // The 8 keeps the remainder from going negative for brick -1; tones run from 7 to 10.
      int tone = 7 + (row * 5 + brick * 3 + 8) % 4;
      tile.FillRect(x, y, 15, 7, Shade(Hue::Brown, tone));
      tile.FillRect(x, y, 15, 1, Shade(Hue::Brown, tone + 2));
    }
  }
  return tile;
}

Canvas MakeBanner(const VgaFont& font, const std::string& text) {
  Canvas banner(128, 32);
  for (int y = 0; y < 32; ++y) banner.FillRect(0, y, 128, 1, Shade(Hue::Blue, 2 + std::abs(16 - y) / 2));
  banner.FillRect(0, 0, 128, 2, Shade(Hue::Yellow, 11));
  banner.FillRect(0, 30, 128, 2, Shade(Hue::Yellow, 11));
  // Centres the text: five characters start at (128 - 40) / 2 = 44. Beyond 16 characters x is
  // negative and both ends are clipped.
  int x = (128 - 8 * static_cast<int>(text.size())) / 2;
  banner.DrawText(font, x + 1, 9, text, Grey(1));
  banner.DrawText(font, x, 8, text, Shade(Hue::Yellow, 13));
  return banner;
}

Canvas MakeDigitIcon(const VgaFont& font, char digit) {
  Canvas icon(24, 24, Shade(Hue::Red, 3));
  icon.FillRect(1, 1, 22, 22, Shade(Hue::Red, 8));
  icon.FillRect(1, 1, 22, 2, Shade(Hue::Red, 12));
  // An 8 by 16 glyph at (8, 4) sits centred in the 24 by 24 icon.
  icon.DrawText(font, 8, 4, std::string(1, digit), Grey(15));
  return icon;
}

}  // namespace tools
