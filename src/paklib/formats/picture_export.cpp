/*
 * Decides from an entry's name, size and first bytes whether it holds pictures, then turns its
 * whole content into PNG files in memory. PictureKindOf picks the kind that ExportPicture takes
 * along with the bytes. Failures there end up as notes, not errors, and the entry is kept unless a
 * PNG takes its place.
 */
#include "paklib/formats/picture_export.h"

#include <set>

#include "core/entry_types.h"
#include "core/safe_names.h"
#include "core/shown_name.h"
#include "paklib/formats/lmp_picture.h"
#include "paklib/formats/pcx_picture.h"
#include "paklib/formats/png_image.h"
#include "paklib/formats/wad2_pictures.h"

namespace paklib::formats {
namespace {

bool EndsWith(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = name[name.size() - ending.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != ending[i]) return false;
  }
  return true;
}

std::string_view ProperName(const core::PackEntry& entry) {
  return core::NameProper({reinterpret_cast<const char*>(entry.name.data()), entry.name.size()});
}

}  // namespace

PictureKind PictureKindOf(const core::PackEntry& entry, std::span<const uint8_t> header) {
  // The sign is tested before the cast, which would turn -1 into a huge size.
  if (entry.size < 0 || static_cast<uint64_t>(entry.size) > kMostPictureEntryBytes) return PictureKind::None;
  const uint64_t size = static_cast<uint64_t>(entry.size);
  // An entry classed RawGfx is settled here and never reaches the tests on endings below.
  if (core::ClassifyEntry(entry) == core::RawGfx) return IsLmpPicture(header, size) ? PictureKind::Lmp : PictureKind::None;
  const std::string_view name = ProperName(entry);
  if (EndsWith(name, ".pcx")) return PictureKind::Pcx;
  if (EndsWith(name, ".wad") && IsWad2(header)) return PictureKind::Wad;
  return PictureKind::None;
}

// choice.palette must point to a palette for Lmp and Wad; a Pcx brings its own.
PictureExport ExportPicture(PictureKind kind, std::span<const uint8_t> bytes, const PngChoice& choice) {
  PictureExport out;
  std::string why;
  // Appends one PNG to out.files, or leaves the list as it was and sets `why` for the note.
  const auto png = [&](const IndexedPicture& picture, const Palette& palette, std::string suffix,
                       std::string inner) -> bool {
    if (picture.width > kMostPngSide || picture.height > kMostPngSide) {
      why = "it is larger than " + std::to_string(kMostPngSide) + " pixels on a side";
      return false;
    }
    std::optional<std::vector<uint8_t>> file = EncodePng(picture, palette, choice.transparent, why);
    if (!file) return false;
    out.files.push_back({std::move(suffix), std::move(inner), std::move(*file)});
    return true;
  };
  switch (kind) {
    case PictureKind::None:
      break;
    case PictureKind::Lmp:
      if (const std::optional<IndexedPicture> picture = DecodeLmp(bytes); picture && png(*picture, *choice.palette, ".png", ""))
        out.keepEntry = false;
      else
        out.notes.push_back("the picture cannot be written as PNG (" + why + "); written as it is");
      break;
    case PictureKind::Pcx:
      // DecodePcx and the lambda share `why`, so the note carries the reason of whichever step
      // failed.
      if (const std::optional<PcxPicture> pcx = DecodePcx(bytes, why); pcx && png(pcx->picture, pcx->palette, ".png", ""))
        out.keepEntry = false;
      else
        out.notes.push_back("no PNG made of it (" + why + "); written as it is");
      break;
    case PictureKind::Wad: {
      // keepEntry stays true throughout this case: the PNGs stand beside the entry.
      WadPictures pictures;
      if (!ReadWadPictures(bytes, pictures, why)) {
        out.notes.push_back("its pictures cannot be read (" + why + ")");
        break;
      }
      std::set<std::string> taken;
      for (const WadPicture& picture : pictures.pictures) {
        const std::string label = "its lump " + core::ShownName(picture.name);
        const core::ParsedName parsed(picture.name);
        // The lump's name becomes a file name inside the folder, so it must pass as a single name
        // and come through parsing unchanged.
        if (parsed.FlatFault() != core::NameFault::None || parsed.Bare() != picture.name) {
          out.notes.push_back(label + " has a name no file may have; no PNG made of it");
        } else if (!taken.insert(picture.name).second) {
          out.notes.push_back(label + " has the name of an earlier lump; only the first is a PNG");
        } else if (!png(picture.picture, *choice.palette, ".d", picture.name + ".png")) {
          out.notes.push_back(label + ": no PNG made of it (" + why + ")");
        }
      }
      for (const std::string& fault : pictures.notReadable) out.notes.push_back("its " + fault + "; no PNG made of it");
      break;
    }
  }
  return out;
}

}  // namespace paklib::formats
