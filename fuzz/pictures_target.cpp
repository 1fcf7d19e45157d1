// The picture readers on the fuzzer's bytes, each as --png meets them: a
// .lmp, a PCX, a WAD2's lumps, each written out as PNG; and the bytes as a
// PNG turned into a .lmp and a PCX, indexed or true colour. A read or write
// outside a buffer, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "paklib/formats/picture_export.h"
#include "paklib/formats/picture_import.h"

namespace {

namespace formats = paklib::formats;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const formats::Palette palette = formats::ViewerPalette();
  const std::span<const uint8_t> bytes(data, size);
  for (const formats::PictureKind kind : {formats::PictureKind::Lmp, formats::PictureKind::Pcx, formats::PictureKind::Wad})
    for (const bool transparent : {false, true}) formats::ExportPicture(kind, bytes, {&palette, transparent});
  std::string why;
  formats::ImportPicture("gfx/x.lmp", bytes, palette, why);
  formats::ImportPicture("x.pcx", bytes, palette, why);
  return 0;
}
