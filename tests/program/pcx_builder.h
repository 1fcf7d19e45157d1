// PCX files for tests: a 128-byte header, the encoded data, the marker and
// a 768-byte palette.
#pragma once
#include <cstdint>
#include <string>

struct PcxWindow {
  uint16_t xMin = 0, yMin = 0, xMax = 319, yMax = 199;
};

inline std::string PcxHeader(PcxWindow w = {}, uint8_t manufacturer = 10, uint8_t bitsPerPixel = 8) {
  std::string h(128, '\0');
  h[0] = static_cast<char>(manufacturer);
  h[1] = 5;
  h[2] = 1;
  h[3] = static_cast<char>(bitsPerPixel);
  const uint16_t fields[] = {w.xMin, w.yMin, w.xMax, w.yMax};
  for (int i = 0; i < 4; ++i) {
    h[static_cast<size_t>(4 + 2 * i)] = static_cast<char>(fields[i] & 0xFF);
    h[static_cast<size_t>(5 + 2 * i)] = static_cast<char>(fields[i] >> 8);
  }
  h[65] = 1;   // planes
  h[66] = 64;  // 320 bytes per line
  h[67] = 1;
  return h;
}

// Palette entry i = (i, 255 - i, i / 2) unless given.
inline std::string PcxPalette() {
  std::string p;
  for (int i = 0; i < 256; ++i) {
    p += static_cast<char>(i);
    p += static_cast<char>(255 - i);
    p += static_cast<char>(i / 2);
  }
  return p;
}

inline std::string PcxFile(const std::string& data, PcxWindow w = {}, const std::string& palette = PcxPalette()) {
  return PcxHeader(w) + data + '\x0C' + palette;
}
