/*
 * Checks a PCX file's size and header, then unpacks its pixels onto the visible screen and its
 * palette into the PaletteTable. LoadPcx runs the checks first; each helper opens the file anew by
 * name and reads one part of it, so no file position carries over between them. The still encoded
 * pixels wait in the GraphicsBuffer.
 */
#include "toolkit/pcx_loader.h"

#include "core/pcx_format.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "toolkit/error_log.h"
#include "toolkit/file_exists.h"
#include "toolkit/graphics_buffer.h"
#include "toolkit/palette.h"

namespace {

constexpr uint32_t kHeaderBytes = core::kPcxHeaderBytes;
constexpr uint32_t kMaxFileBytes = 64000;
constexpr uint32_t kTrailerBytes = core::kPcxTrailerBytes;

// FileOpenMode is read only here because LoadPcx calls FileExists first, which leaves it so.
platform::FileHandle OpenPcx(std::string_view name) { return platform::OpenFile(name, FileOpenMode); }

bool ReadPcxHeader(std::string_view name) {
  uint8_t header[kHeaderBytes];
  platform::FileHandle file = OpenPcx(name);
  platform::ReadFile(file, header, kHeaderBytes);
  platform::CloseFile(file);
  if (header[0] != core::kPcxManufacturer || header[3] != core::kPcxBitsPerPixel) {
    LogError("PCX file header corrupted or incompatible...");
    return false;
  }
  if (core::PcxWidth(header) != 320 || core::PcxHeight(header) != 200) {
    LogError("PCX not 320x200x256...");
    return false;
  }
  return true;
}

void DecodePcxImage(std::string_view name, uint32_t size) {
  // A file shorter than header and trailer has no data area to read.
  if (size < kHeaderBytes + kTrailerBytes) platform::RunError(platform::kDosDiskReadError);
  // LoadPcx lets at most 64000 bytes through, so length is at most 64000 - 128 - 769 = 63103,
  // which fits both 16 bits and the GraphicsBuffer.
  const uint16_t length = static_cast<uint16_t>(size - kHeaderBytes - kTrailerBytes);
  platform::FileHandle file = OpenPcx(name);
  platform::SeekFile(file, kHeaderBytes);
  platform::ReadFile(file, GraphicsBuffer, length);
  platform::CloseFile(file);
  // A run byte at the very end repeats 0, as the cleared buffer behind the
  // data holds. Writes stop at the end of the screen.
  core::DecodePcxRuns({GraphicsBuffer, length}, {Screen(), kSurfaceBytes});
}

void ReadPcxPalette(std::string_view name, uint32_t size) {
  platform::FileHandle file = OpenPcx(name);
  platform::SeekFile(file, size - kTrailerBytes);
  uint8_t marker = 0;
  platform::ReadFile(file, &marker, 1);
  if (marker == core::kPcxPaletteMarker)
    platform::ReadFile(file, PaletteTable.data(), static_cast<uint32_t>(PaletteTable.size()));
  else
    LogError("PCX palette not found in correct location");
  platform::CloseFile(file);
}

}  // namespace

void LoadPcx(std::string_view name, uint8_t fade) {
  FillBuffer(GraphicsBuffer, 0);
  if (!FileExists(name)) {
    LogError("PCX File not found");
    return;
  }
  platform::FileHandle file = OpenPcx(name);
  const uint32_t size = platform::FileLength(file);
  platform::CloseFile(file);
  if (size > kMaxFileBytes) {
    LogError("PCX File too large (>64000). Use MORBLIT instead.");
    return;
  }
  if (!ReadPcxHeader(name)) return;
  // The pixels land on the visible screen before their palette is loaded, so black hides them
  // until then. FadeIn needs it too, as it only raises components.
  BlackPalette();
  DecodePcxImage(name, size);
  ReadPcxPalette(name, size);
  // The DAC keeps six bits: 255 becomes 63, while an unshifted 64 would come out as 0.
  for (uint8_t& component : PaletteTable) component = static_cast<uint8_t>(component >> 2);
  if (fade == 1)
    FadeIn();
  else
    ApplyPalette();
}
