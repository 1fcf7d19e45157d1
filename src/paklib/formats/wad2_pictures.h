// The pictures of a WAD2 file (little-endian):
//   header   0  4  "WAD2"
//            4  4  number of lumps
//            8  4  offset of the lump table
//   lump    32 bytes each: 0 offset, 4 size on disk, 8 size, 12 type,
//           13 compression (0: none), 14 padding, 16 name (16 bytes, zero-padded)
// Picture lumps:
//   type 'B' (qpic)    width 4, height 4, then width x height indices
//   type 'D' (miptex)  name 16, width 4, height 4, four offsets of the mip
//                      levels from the lump's start; the first level is
//                      the full picture
//   "conchars"         of 16384 bytes, whatever its type: the 128 x 128
//                      character sheet, indices only
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "paklib/formats/picture.h"

namespace paklib::formats {

struct WadPicture {
  std::string name;  // the lump's name, up to its first zero
  IndexedPicture picture;
};

struct WadPictures {
  std::vector<WadPicture> pictures;      // in the lump table's order
  std::vector<std::string> notReadable;  // "lump N (NAME): why", for picture lumps left out
};

// Whether the bytes begin like a WAD2 file.
bool IsWad2(std::span<const uint8_t> bytes);
// The picture lumps of a WAD2 file. Fails (returns false, `why` set) when
// the header or the lump table lies outside the bytes; a lump that does is
// only named in notReadable.
bool ReadWadPictures(std::span<const uint8_t> bytes, WadPictures& out, std::string& why);

}  // namespace paklib::formats
