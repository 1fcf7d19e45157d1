// libpng, loaded when a verb first reads or writes a PNG picture, so that
// no other verb loads it.
#pragma once
#include <png.h>

#include <vector>

#include "paklib/shared_library.h"

namespace paklib::formats {

// Every libpng function the formats call.
#define JOX_PNG_FUNCTIONS(X)                                                                                    \
  X(png_create_info_struct) X(png_create_read_struct) X(png_create_write_struct) X(png_destroy_read_struct)     \
  X(png_destroy_write_struct) X(png_error) X(png_get_PLTE) X(png_get_bit_depth) X(png_get_color_type)           \
  X(png_get_error_ptr) X(png_get_image_height) X(png_get_image_width) X(png_get_io_ptr) X(png_get_rowbytes)     \
  X(png_get_tRNS) X(png_get_valid) X(png_longjmp) X(png_read_end) X(png_read_image) X(png_read_info)            \
  X(png_read_update_info) X(png_set_IHDR) X(png_set_PLTE) X(png_set_add_alpha)                                  \
  X(png_set_expand_gray_1_2_4_to_8) X(png_set_gray_to_rgb) X(png_set_interlace_handling) X(png_set_longjmp_fn)  \
  X(png_set_packing) X(png_set_read_fn) X(png_set_rows) X(png_set_strip_16) X(png_set_tRNS)                     \
  X(png_set_tRNS_to_alpha) X(png_set_user_limits) X(png_set_write_fn) X(png_sig_cmp) X(png_write_png)

struct PngFunctions {
  JOX_PNG_FUNCTIONS(JOX_LIBRARY_POINTER)
  std::vector<LibraryFunction> Slots() { return {JOX_PNG_FUNCTIONS(JOX_LIBRARY_SLOT)}; }
};

inline constexpr LibraryOrigin kPngLibrary{"libpng16.so.16", "libpng16-16"};

// libpng for this process, loaded by the first call; a Failure naming the
// library and its package when it cannot be.
const PngFunctions& Png();

}  // namespace paklib::formats
