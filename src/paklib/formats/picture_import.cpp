/*
 * Turns PNG bytes into the bytes of a picture entry: DecodePng gives the pixels, Indices reduces
 * them to one palette index each, and the entry name's ending picks the PCX or the LMP encoder.
 * PictureEntryName makes such an entry name from the PNG's.
 */
#include "paklib/formats/picture_import.h"

#include <map>

#include "core/lmp_picture.h"
#include "paklib/formats/lmp_picture.h"
#include "paklib/formats/pcx_writer.h"
#include "paklib/formats/png_image.h"

namespace paklib::formats {
namespace {

constexpr uint8_t kTransparent = 255;
constexpr uint8_t kHalfOpaque = 128;

bool EndsWith(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() && name.substr(name.size() - ending.size()) == ending;
}

// `palette` matters only to a true-colour PNG; an indexed one keeps its numbers, whatever colours
// they stand for there.
IndexedPicture Indices(const PngPixels& png, const Palette& palette) {
  IndexedPicture picture{png.width, png.height, {}};
  picture.pixels.resize(static_cast<size_t>(png.width) * png.height);
  if (png.indexed) {
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      // An index is one byte and alpha has 256 entries, so the lookup stays in range even past the
      // file's last colour.
      const uint8_t index = png.pixels[i];
      picture.pixels[i] = png.alpha[index] < kHalfOpaque ? kTransparent : index;
    }
    return picture;
  }
  // Pictures repeat their colours: each is looked up once.
  std::map<uint32_t, uint8_t> nearest;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const uint8_t* p = &png.pixels[4 * i];
    if (p[3] < kHalfOpaque) {
      picture.pixels[i] = kTransparent;
      continue;
    }
    // One number for each colour, without alpha: (255, 128, 0) gives 0xFF8000.
    const uint32_t key = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    auto found = nearest.find(key);
    if (found == nearest.end()) found = nearest.emplace(key, NearestColour(palette, {p[0], p[1], p[2]})).first;
    picture.pixels[i] = found->second;
  }
  return picture;
}

}  // namespace

std::optional<std::string> PictureEntryName(std::string_view pngName) {
  if (EndsWith(pngName, ".lmp.png") || EndsWith(pngName, ".pcx.png"))
    return std::string(pngName.substr(0, pngName.size() - 4));
  return std::nullopt;
}

std::optional<ImportedPicture> ImportPicture(std::string_view entryName, std::span<const uint8_t> png,
                                             const Palette& palette, std::string& why) {
  const std::optional<PngPixels> pixels = DecodePng(png, why);
  if (!pixels) return std::nullopt;
  ImportedPicture out;
  const IndexedPicture picture = Indices(*pixels, palette);
  if (EndsWith(entryName, ".pcx")) {
    // The indices refer to the PNG's own palette when it is indexed, and to the given one after
    // NearestColour.
    out.bytes = EncodePcx(picture, pixels->indexed ? pixels->palette : palette);
    return out;
  }
  // Only a note: the picture is encoded all the same. DecodePng's limit of 8192 a side keeps the
  // casts in range.
  if (!core::ViewerShows(static_cast<int32_t>(picture.width), static_cast<int32_t>(picture.height)))
    out.notes.push_back("it is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                        " pixels, larger than the full-screen viewer shows (" + std::to_string(core::kViewerWidth) +
                        " x " + std::to_string(core::kViewerHeight) + ")");
  out.bytes = EncodeLmp(picture);
  return out;
}

}  // namespace paklib::formats
