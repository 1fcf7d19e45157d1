#include "viewers/picture_viewer.h"

#include "core/little_endian.h"
#include "core/lmp_picture.h"
#include "pack/pack_directory.h"
#include "platform/files.h"
#include "toolkit/appended_block.h"
#include "toolkit/console.h"
#include "toolkit/graphics_buffer.h"
#include "toolkit/keyboard.h"
#include "toolkit/palette.h"
#include "toolkit/screen.h"

namespace {

int32_t ReadSize() {
  uint8_t bytes[4];
  platform::ReadFile(PackFile, bytes, 4);
  return core::ReadLe32(bytes);
}

}  // namespace

void ViewPicture(uint16_t entry) {
  ReadProgramPalette(PaletteTable);
  SetGraphicsMode();
  ApplyPalette();
  platform::SeekFile(PackFile, static_cast<uint32_t>(Directory.entries[entry].offset));
  const int32_t width = ReadSize();
  const int32_t height = ReadSize();
  // A negative size would make no sense of the row reads: it shows nothing,
  // like a picture too large for the screen.
  if (!core::ViewerShows(width, height)) {
    SetTextMode();
    return;
  }
  Surface screen = Screen();
  for (int32_t r = 0; r < height; ++r)
    platform::ReadFile(PackFile, screen + r * kSurfaceWidth, static_cast<uint32_t>(width));
  Beep();
  while (!KeyWaiting()) {
  }
  SetTextMode();
}
