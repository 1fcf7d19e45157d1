#include "toolkit/pcx_loader.h"

#include "core/little_endian.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "toolkit/error_log.h"
#include "toolkit/file_exists.h"
#include "toolkit/graphics_buffer.h"
#include "toolkit/palette.h"

namespace {

constexpr uint32_t kHeaderBytes = 128;
constexpr uint32_t kMaxFileBytes = 64000;
constexpr uint32_t kTrailerBytes = 769;  // marker and palette
constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kBitsPerPixel = 8;
constexpr uint8_t kPaletteMarker = 12;
constexpr uint8_t kRunFlag = 0xC0;

platform::FileHandle OpenPcx(std::string_view name) { return platform::OpenFile(name, FileOpenMode); }

bool ReadPcxHeader(std::string_view name) {
  uint8_t header[kHeaderBytes];
  platform::FileHandle file = OpenPcx(name);
  platform::ReadFile(file, header, kHeaderBytes);
  platform::CloseFile(file);
  if (header[0] != kManufacturer || header[3] != kBitsPerPixel) {
    LogError("PCX file header corrupted or incompatible...");
    return false;
  }
  const uint16_t width = static_cast<uint16_t>(core::ReadLe16(header + 8) - core::ReadLe16(header + 4) + 1);
  const uint16_t height = static_cast<uint16_t>(core::ReadLe16(header + 10) - core::ReadLe16(header + 6) + 1);
  if (width != 320 || height != 200) {
    LogError("PCX not 320x200x256...");
    return false;
  }
  return true;
}

void DecodePcxImage(std::string_view name, uint32_t size) {
  // A file shorter than header and trailer has no data area to read.
  if (size < kHeaderBytes + kTrailerBytes) platform::RunError(100);
  const uint16_t length = static_cast<uint16_t>(size - kHeaderBytes - kTrailerBytes);
  platform::FileHandle file = OpenPcx(name);
  platform::SeekFile(file, kHeaderBytes);
  platform::ReadFile(file, GraphicsBuffer, length);
  platform::CloseFile(file);
  // The buffer was cleared and the data ends at least 897 bytes short of
  // its end, so a run byte at the very end reads a 0 as its value. Writes
  // stop at the end of the screen.
  Surface screen = Screen();
  uint32_t w = 0;
  for (uint16_t r = 0; r < length && w < kSurfaceBytes;) {
    const uint8_t b = GraphicsBuffer[r++];
    if (b >= kRunFlag) {
      const uint8_t value = GraphicsBuffer[r++];
      for (int n = b & 0x3F; n > 0 && w < kSurfaceBytes; --n) PokeByte(static_cast<uint16_t>(w++), value, screen);
    } else {
      PokeByte(static_cast<uint16_t>(w++), b, screen);
    }
  }
}

void ReadPcxPalette(std::string_view name, uint32_t size) {
  platform::FileHandle file = OpenPcx(name);
  platform::SeekFile(file, size - kTrailerBytes);
  uint8_t marker = 0;
  platform::ReadFile(file, &marker, 1);
  if (marker == kPaletteMarker)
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
  BlackPalette();
  DecodePcxImage(name, size);
  ReadPcxPalette(name, size);
  for (uint8_t& component : PaletteTable) component = static_cast<uint8_t>(component >> 2);
  if (fade == 1)
    FadeIn();
  else
    ApplyPalette();
}
