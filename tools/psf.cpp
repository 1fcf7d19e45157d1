/*
 * Turns a console font into glyph bitmaps and the characters each one stands for. ReadMaybeGzipped
 * yields plain bytes; ParsePsf picks the layout by magic number and has ReadGlyphs copy the
 * bitmaps. A table reader can run only after that, since ReadGlyphs also sizes chars, which the
 * readers index by glyph number.
 */
#include "psf.h"

#include <zlib.h>

#include <stdexcept>

namespace tools {
namespace {

// The end is 64 bits wide so that a product of header fields is compared without wrapping.
void Need(const Bytes& data, uint64_t end) {
  if (end > data.size()) throw std::runtime_error("font file is truncated");
}

void ReadGlyphs(const Bytes& data, size_t at, size_t count, int height, PsfFont& font) {
  Need(data, at + static_cast<uint64_t>(count) * height);
  font.height = height;
  for (size_t g = 0; g < count; ++g) {
    auto first = data.begin() + static_cast<ptrdiff_t>(at + g * height);
    font.glyphs.emplace_back(first, first + height);
  }
  font.chars.resize(count);
}

// FFFFh moves on to the next glyph; after FFFEh, values are skipped until then. A table that stops
// early is no error: the remaining glyphs just have no characters.
void ReadTable1(const Bytes& data, size_t at, PsfFont& font) {
  bool inSequence = false;
  size_t glyph = 0;
  for (size_t p = at; p + 1 < data.size() && glyph < font.glyphs.size(); p += 2) {
    uint32_t value = core::ReadLe16(&data[p]);
    if (value == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (value == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      font.chars[glyph].push_back(value);
    }
  }
}

// One UTF-8 character from p; advances p. Malformed bytes give U+FFFD.
char32_t DecodeUtf8(const Bytes& data, size_t& p) {
  // The lead byte gives the length and the top bits: E2h 94h 80h starts as 2, becomes 94h, then
  // 2500h.
  uint8_t lead = data[p++];
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t value = more == 3 ? lead & 0x07u : more == 2 ? lead & 0x0Fu : more == 1 ? lead & 0x1Fu : lead;
  for (int i = 0; i < more; ++i) {
    // p stays on the byte that broke the character, so a glyph's FFh terminator is still seen by
    // ReadTable2.
    if (p >= data.size() || (data[p] & 0xC0) != 0x80) return 0xFFFD;
    value = (value << 6) | (data[p++] & 0x3Fu);
  }
  return value;
}

void ReadTable2(const Bytes& data, size_t at, PsfFont& font) {
  bool inSequence = false;
  size_t glyph = 0;
  size_t p = at;
  while (p < data.size() && glyph < font.glyphs.size()) {
    if (data[p] == 0xFF) {
      ++p;
      ++glyph;
      inSequence = false;
    } else if (data[p] == 0xFE) {
      ++p;
      inSequence = true;
    } else {
      char32_t value = DecodeUtf8(data, p);
      if (!inSequence) font.chars[glyph].push_back(value);
    }
  }
}

}  // namespace

PsfFont ParsePsf(const Bytes& data) {
  PsfFont font;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    size_t count = (data[2] & 1) ? 512 : 256;
    ReadGlyphs(data, 4, count, data[3], font);
    font.hasTable = (data[2] & 6) != 0;
    if (font.hasTable) ReadTable1(data, 4 + count * data[3], font);
  } else if (data.size() >= 32 && core::ReadLeU32(&data[0]) == 0x864AB572u) {
    uint32_t headerSize = core::ReadLeU32(&data[8]);
    uint32_t count = core::ReadLeU32(&data[16]);
    uint32_t glyphBytes = core::ReadLeU32(&data[20]);
    uint32_t height = core::ReadLeU32(&data[24]);
    uint32_t width = core::ReadLeU32(&data[28]);
    // At 8 pixels a row is one byte, so glyphBytes must equal height. The limits cap the bitmaps
    // at 65536 x 64 bytes, 4 MiB.
    if (width != 8 || glyphBytes != height || height == 0 || height > 64 || count > 65536)
      throw std::runtime_error("font is not 8 pixels wide");
    ReadGlyphs(data, headerSize, count, static_cast<int>(height), font);
    font.hasTable = (core::ReadLeU32(&data[12]) & 1) != 0;
    if (font.hasTable) ReadTable2(data, headerSize + static_cast<size_t>(count) * glyphBytes, font);
  } else {
    throw std::runtime_error("not a PSF font");
  }
  return font;
}

Bytes ReadMaybeGzipped(const std::string& path) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) throw std::runtime_error("cannot open " + path);
  Bytes data;
  uint8_t chunk[16384];
  int got;
  while ((got = gzread(in, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
  // Zero is the end of the file, a negative count an error, kept here so the file is closed before
  // the throw.
  bool failed = got < 0;
  gzclose(in);
  if (failed) throw std::runtime_error("cannot decompress " + path);
  return data;
}

}  // namespace tools
