// Which entries come out as PNG files with --png, and what they become:
//   a .lmp picture (the viewer's type rule; width and height above 0 and
//     8 + width x height bytes)     -> NAME.png in place of the entry
//   a .pcx 256-colour picture       -> NAME.png with its own palette, in
//                                      place of the entry
//   a .wad in the WAD2 layout       -> the entry as it is, and beside it a
//                                      folder NAME.d of LUMP.png, one for
//                                      each picture lump
// Anything else, and an entry of these kinds that is no readable picture,
// comes out as it is, with a note for a picture that could not be read.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/pack_format.h"
#include "paklib/formats/palette.h"

namespace paklib::formats {

enum class PictureKind { None, Lmp, Pcx, Wad };

// Entries larger than this are never read whole to look for pictures.
inline constexpr uint64_t kMostPictureEntryBytes = uint64_t{256} << 20;

// By the entry's name, its first 8 bytes and its size.
PictureKind PictureKindOf(const core::PackEntry& entry, std::span<const uint8_t> header);

struct PictureFile {
  std::string suffix;  // appended to the entry's last level: ".png" or ".d"
  std::string inner;   // a file inside the folder NAME.d, or ""
  std::vector<uint8_t> bytes;
};

struct PictureExport {
  bool keepEntry = true;  // the entry is written as it is too
  std::vector<PictureFile> files;
  std::vector<std::string> notes;  // what could not be read, each a whole sentence
};

struct PngChoice {
  const Palette* palette = nullptr;
  bool transparent = false;
};

PictureExport ExportPicture(PictureKind kind, std::span<const uint8_t> bytes, const PngChoice& choice);

}  // namespace paklib::formats
