// What a PNG file becomes with --png: NAME.lmp.png the picture entry
// NAME.lmp, NAME.pcx.png the PCX picture NAME.pcx. An indexed PNG keeps its
// indices (and a PCX its palette); a true-colour PNG takes for each pixel
// the nearest colour of the palette given, by the squared distance in RGB.
// Pixels less than half opaque become colour 255.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "paklib/formats/palette.h"

namespace paklib::formats {

// The entry name a PNG of this name becomes ("x.lmp.png" -> "x.lmp"), or
// nothing for a PNG that is added as it is.
std::optional<std::string> PictureEntryName(std::string_view pngName);

struct ImportedPicture {
  std::vector<uint8_t> bytes;
  std::vector<std::string> notes;
};

// Fails (nothing, `why` set) for a PNG that cannot be read.
std::optional<ImportedPicture> ImportPicture(std::string_view entryName, std::span<const uint8_t> png,
                                             const Palette& palette, std::string& why);

}  // namespace paklib::formats
