// Linux console fonts (PSF version 1 and 2), as Debian ships them.
//
// PSF1: 0  2  magic 36h 04h
//       2  1  mode: bit 0 = 512 glyphs, bits 1-2 = Unicode table follows
//       3  1  bytes per glyph (= height, 8 pixels wide)
//       4  .. glyphs, then per glyph: 16-bit code points up to FFFFh,
//             FFFEh opens a sequence (not a single character)
// PSF2: 0  4  magic 72h B5h 4Ah 86h
//       4  4  version          8  4  header size    12 4  flags: bit 0 = table
//       16 4  glyph count      20 4  bytes per glyph
//       24 4  height           28 4  width
//       header size: glyphs, then per glyph: UTF-8 characters up to FFh,
//             FEh opens a sequence
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bytes.h"

namespace tools {

struct PsfFont {
  int height = 0;
  std::vector<Bytes> glyphs;                  // height bytes each, bit 7 leftmost
  std::vector<std::vector<char32_t>> chars;   // single characters per glyph; empty without a table
  bool hasTable = false;
};

// Parses an uncompressed PSF font 8 pixels wide; throws std::runtime_error
// when the bytes are not one or run short.
PsfFont ParsePsf(const Bytes& data);

// Reads a file through zlib, so gzip-compressed and plain files both work;
// throws std::runtime_error on failure.
Bytes ReadMaybeGzipped(const std::string& path);

}  // namespace tools
