/*
 * Encodes indexed pictures to PNG and decodes PNG files to indices or RGBA, all in memory. libpng
 * calls back for reads, writes and errors; the io pointer carries the buffer and the error pointer
 * the caller's `why`. A libpng error after setjmp comes back to it, where the structs are freed
 * and nothing is returned. Order matters when decoding: limits before reading, transforms before
 * png_read_update_info, and the pixel buffer sized only after it.
 */
#include "paklib/formats/png_image.h"

#include <csetjmp>
#include <cstring>
#include <memory>

#include "paklib/formats/png_library.h"

namespace paklib::formats {
namespace {

constexpr png_byte kOpaque = 255;

// libpng reports errors by calling back; the callback leaves through the
// jump buffer libpng keeps, with the message saved here first.
void SaveError(png_structp png, png_const_charp message) {
  auto* why = static_cast<std::string*>(Png().png_get_error_ptr(png));
  *why = message;
  // libpng requires that an error callback never returns.
  Png().png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(Png().png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Given in place of null, for which libpng would use its own flush on a C FILE.
void NoFlush(png_structp) {}

// What png_jmpbuf gives, through the table: the macro names libpng's
// png_set_longjmp_fn itself.
std::jmp_buf& JumpBuffer(png_structp png) { return *Png().png_set_longjmp_fn(png, longjmp, sizeof(std::jmp_buf)); }

struct MemoryInput {
  std::span<const uint8_t> bytes;
  // Never above bytes.size(), which keeps the subtraction in ReadBytes from wrapping.
  size_t at = 0;
};

void ReadBytes(png_structp png, png_bytep data, size_t length) {
  auto* in = static_cast<MemoryInput*>(Png().png_get_io_ptr(png));
  // png_error does not return, so a short input never reaches the copy.
  if (length > in->bytes.size() - in->at) Png().png_error(png, "the file ends inside the picture");
  std::memcpy(data, in->bytes.data() + in->at, length);
  in->at += length;
}

// Fills `rows` with the start of each row of `pixels`.
std::vector<png_bytep> Rows(std::vector<uint8_t>& pixels, uint32_t height, size_t rowBytes) {
  // The pointers go stale if `pixels` is resized, so its size must be final before this.
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = pixels.data() + rowBytes * y;
  return rows;
}

}  // namespace

// libpng leaves through longjmp, past the frames above its call: what it
// works on lives on the heap, reached through a pointer set before the jump
// target and never changed after it, so that nothing the jump skips or a
// register holds is lost.
struct WriteState {
  std::vector<uint8_t> out;
  // A copy, because libpng takes row pointers to non-const bytes.
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  png_color colours[256];
  png_byte alpha[256];
};

struct ReadState {
  MemoryInput input;
  PngPixels out;
  std::vector<png_bytep> rows;
};

std::optional<std::vector<uint8_t>> EncodePng(const IndexedPicture& picture, const Palette& palette, bool transparent,
                                              std::string& why) {
  // libpng reads width bytes from each of height rows and cannot check the buffer, so its size
  // must match exactly.
  if (picture.width == 0 || picture.height == 0 ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
    why = "the picture has no pixels";
    return std::nullopt;
  }
  const auto state = std::make_unique<WriteState>();
  state->pixels = picture.pixels;
  state->rows = Rows(state->pixels, picture.height, picture.width);
  for (size_t i = 0; i < 256; ++i) state->colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  std::memset(state->alpha, kOpaque, sizeof state->alpha);
  state->alpha[255] = 0;
  png_structp png = Png().png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, SaveError, IgnoreWarning);
  png_infop info = png ? Png().png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    Png().png_destroy_write_struct(&png, nullptr);
    why = "out of memory";
    return std::nullopt;
  }
  // The direct call gives 0 and goes on; a libpng error below returns here a second time, with
  // `why` already set by SaveError.
  if (setjmp(JumpBuffer(png))) {
    Png().png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  Png().png_set_write_fn(png, &state->out, AppendBytes, NoFlush);
  Png().png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  Png().png_set_PLTE(png, info, state->colours, 256);
  if (transparent) Png().png_set_tRNS(png, info, state->alpha, 256, nullptr);
  Png().png_set_rows(png, info, state->rows.data());
  Png().png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  Png().png_destroy_write_struct(&png, &info);
  return std::move(state->out);
}

std::optional<PngPixels> DecodePng(std::span<const uint8_t> bytes, std::string& why) {
  if (bytes.size() < 8 || Png().png_sig_cmp(bytes.data(), 0, 8) != 0) {
    why = "not a PNG file";
    return std::nullopt;
  }
  const auto state = std::make_unique<ReadState>();
  state->input = {bytes, 0};
  png_structp png = Png().png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, SaveError, IgnoreWarning);
  png_infop info = png ? Png().png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    Png().png_destroy_read_struct(&png, nullptr, nullptr);
    why = "out of memory";
    return std::nullopt;
  }
  if (setjmp(JumpBuffer(png))) {
    Png().png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  PngPixels& out = state->out;
  Png().png_set_read_fn(png, &state->input, ReadBytes);
  // Set before png_read_info, so that an oversized header fails there, before any pixel memory is
  // taken.
  Png().png_set_user_limits(png, kMostPngSide, kMostPngSide);
  Png().png_read_info(png, info);
  out.width = Png().png_get_image_width(png, info);
  out.height = Png().png_get_image_height(png, info);
  const int type = Png().png_get_color_type(png, info);
  const int depth = Png().png_get_bit_depth(png, info);
  out.indexed = type == PNG_COLOR_TYPE_PALETTE;
  out.alpha.fill(kOpaque);
  if (out.indexed) {
    // Spreads packed indices to one byte each: a 4-bit row of 100 pixels grows from 50 to 100
    // bytes.
    if (depth < 8) Png().png_set_packing(png);
    png_colorp colours = nullptr;
    int colourCount = 0;
    if (Png().png_get_PLTE(png, info, &colours, &colourCount) != 0)
      for (int i = 0; i < colourCount && i < 256; ++i)
        out.palette[static_cast<size_t>(i)] = {colours[i].red, colours[i].green, colours[i].blue};
    png_bytep trans = nullptr;
    int transCount = 0;
    // The chunk may list fewer entries than the palette; the rest keep the 255 filled in above.
    if (Png().png_get_tRNS(png, info, &trans, &transCount, nullptr) != 0 && trans != nullptr)
      for (int i = 0; i < transCount && i < 256; ++i) out.alpha[static_cast<size_t>(i)] = trans[i];
  } else {
    if (depth == 16) Png().png_set_strip_16(png);
    if (depth < 8 && type == PNG_COLOR_TYPE_GRAY) Png().png_set_expand_gray_1_2_4_to_8(png);
    if (Png().png_get_valid(png, info, PNG_INFO_tRNS)) Png().png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) Png().png_set_gray_to_rgb(png);
    // Adds an opaque alpha only where the pixels still have none.
    Png().png_set_add_alpha(png, kOpaque, PNG_FILLER_AFTER);
  }
  // Lets png_read_image merge the passes of an interlaced file into whole rows.
  Png().png_set_interlace_handling(png);
  // Applies the transforms to `info`; the row size read before this would be the file's own.
  Png().png_read_update_info(png, info);
  const size_t rowBytes = Png().png_get_rowbytes(png, info);
  const size_t expected = out.indexed ? out.width : size_t{4} * out.width;
  // A row of 100 pixels must be 100 bytes indexed or 400 as RGBA; any other size goes to the
  // setjmp branch above.
  if (rowBytes != expected) Png().png_error(png, "its rows do not come out as expected");
  out.pixels.resize(rowBytes * out.height);
  state->rows = Rows(out.pixels, out.height, rowBytes);
  Png().png_read_image(png, state->rows.data());
  // Reads on to the end chunk, so a libpng error after the pixels still fails the picture.
  Png().png_read_end(png, nullptr);
  Png().png_destroy_read_struct(&png, &info, nullptr);
  return std::move(out);
}

}  // namespace paklib::formats
