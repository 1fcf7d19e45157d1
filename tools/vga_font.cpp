/*
 * Builds the 256-glyph font in two passes over one zeroed array. The first looks up a source glyph
 * for each code and copies its 16 rows. The second measures where the plain line glyphs have their
 * strokes, then lengthens the box-drawing glyphs along those same rows and columns until they
 * touch the cell edges. Ink is only ever added, so the copied shapes survive.
 */
#include "vga_font.h"

#include <stdexcept>
#include <vector>

#include "box_strokes.h"
#include "core/cp437.h"

namespace tools {
namespace {

constexpr int kRows = 16;
using Glyph = uint8_t*;

bool Ink(const uint8_t* glyph, int column, int row) { return (glyph[row] & (0x80 >> column)) != 0; }
void SetInk(Glyph glyph, int column, int row) { glyph[row] = static_cast<uint8_t>(glyph[row] | (0x80 >> column)); }

std::vector<int> InkRows(const uint8_t* glyph) {
  std::vector<int> rows;
  for (int r = 0; r < kRows; ++r)
    if (glyph[r] != 0) rows.push_back(r);
  return rows;
}

// Merges the rows first, so a column counts if any row inks it: a glyph whose rows are all 18h
// gives columns 3 and 4.
std::vector<int> InkColumns(const uint8_t* glyph) {
  uint8_t all = 0;
  for (int r = 0; r < kRows; ++r) all = static_cast<uint8_t>(all | glyph[r]);
  std::vector<int> columns;
  for (int c = 0; c < 8; ++c)
    if (all & (0x80 >> c)) columns.push_back(c);
  return columns;
}

// Stroke positions taken from the plain lines, so every joint meets them.
struct Strokes {
  // Indexed by the stroke count in BoxEdges; slot 0 stays empty, as 0 means no stroke.
  std::vector<int> rows[3];
  std::vector<int> columns[3];
};

Strokes StrokesOf(const VgaFont& font) {
  Strokes strokes;
  strokes.rows[1] = InkRows(&font[16 * 0xC4]);      // ─
  strokes.rows[2] = InkRows(&font[16 * 0xCD]);      // ═
  strokes.columns[1] = InkColumns(&font[16 * 0xB3]);  // │
  strokes.columns[2] = InkColumns(&font[16 * 0xBA]);  // ║
  // A missing stroke would otherwise leave joints silently open, or double lines with one stroke.
  for (int weight = 1; weight <= 2; ++weight)
    if (strokes.rows[weight].size() < static_cast<size_t>(weight) ||
        strokes.columns[weight].size() < static_cast<size_t>(weight))
      throw std::runtime_error("font's line glyphs have too few strokes");
  return strokes;
}

// Each extension fills from the glyph's ink nearest the edge out to the
// edge; a stroke with no ink at all is drawn from the cell's middle.
void ExtendLeft(Glyph glyph, const std::vector<int>& rows) {
  for (int r : rows) {
    int first = 0;
    while (first < 8 && !Ink(glyph, first, r)) ++first;
    // An empty row gets columns 0-3 here; ExtendRight then finds ink at 3 and adds 4-7, giving an
    // unbroken line.
    if (first == 8) first = 4;
    for (int c = 0; c < first; ++c) SetInk(glyph, c, r);
  }
}

void ExtendRight(Glyph glyph, const std::vector<int>& rows) {
  for (int r : rows) {
    int last = 7;
    while (last >= 0 && !Ink(glyph, last, r)) --last;
    if (last < 0) last = 3;
    for (int c = last + 1; c < 8; ++c) SetInk(glyph, c, r);
  }
}

void ExtendUp(Glyph glyph, const std::vector<int>& columns) {
  for (int c : columns) {
    int first = 0;
    while (first < kRows && !Ink(glyph, c, first)) ++first;
    if (first == kRows) first = kRows / 2;
    for (int r = 0; r < first; ++r) SetInk(glyph, c, r);
  }
}

void ExtendDown(Glyph glyph, const std::vector<int>& columns) {
  for (int c : columns) {
    int last = kRows - 1;
    while (last >= 0 && !Ink(glyph, c, last)) --last;
    // With no ink, rows 8-15 are filled, meeting the rows 0-7 that ExtendUp draws in an empty
    // column.
    if (last < 0) last = kRows / 2 - 1;
    for (int r = last + 1; r < kRows; ++r) SetInk(glyph, c, r);
  }
}

void JoinBoxGlyphs(VgaFont& font) {
  // Measured once, before the loop changes any glyph, the line glyphs included.
  const Strokes strokes = StrokesOf(font);
  for (int code = 0; code < 256; ++code) {
    auto edges = BoxEdgesOf(core::kCp437ToUnicode[code]);
    if (!edges) continue;
    Glyph glyph = &font[16 * code];
    if (edges->up) ExtendUp(glyph, strokes.columns[edges->up]);
    if (edges->down) ExtendDown(glyph, strokes.columns[edges->down]);
    if (edges->left) ExtendLeft(glyph, strokes.rows[edges->left]);
    if (edges->right) ExtendRight(glyph, strokes.rows[edges->right]);
  }
}

// The first glyph listing the character wins. Without a table the code is the index, which
// MakeVgaFont's check for 256 glyphs keeps in range.
size_t GlyphFor(const PsfFont& psf, int code) {
  if (!psf.hasTable) return static_cast<size_t>(code);
  const char32_t wanted = core::kCp437ToUnicode[code];
  for (size_t g = 0; g < psf.chars.size(); ++g)
    for (char32_t c : psf.chars[g])
      if (c == wanted) return g;
  throw std::runtime_error("font lacks character U+" + std::to_string(static_cast<uint32_t>(wanted)));
}

}  // namespace

VgaFont MakeVgaFont(const PsfFont& psf) {
  if (psf.height != kRows || psf.glyphs.size() < 256) throw std::runtime_error("font is not 8x16 with 256 glyphs");
  VgaFont font{};
  for (int code = 0; code < 256; ++code) {
    // Skipped before the lookup, so a font without these characters is still accepted.
    if (code == 0 || code == 0x20 || code == 0xFF) continue;  // stay empty
    const Bytes& glyph = psf.glyphs[GlyphFor(psf, code)];
    std::copy(glyph.begin(), glyph.end(), font.begin() + 16 * code);
  }
  // Has to follow the copying, as the strokes are measured on the finished line glyphs.
  JoinBoxGlyphs(font);
  return font;
}

}  // namespace tools
