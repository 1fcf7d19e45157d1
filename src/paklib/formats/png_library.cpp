/*
 * Loads libpng once, through a local static, when first asked.
 */
#include "paklib/formats/png_library.h"

namespace paklib::formats {

const PngFunctions& Png() {
  static const LoadedLibrary<PngFunctions> loaded(kPngLibrary);
  return loaded.Require();
}

}  // namespace paklib::formats
