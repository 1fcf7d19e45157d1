/*
 * Opens the running program's own file for each request, reads one block and closes it again.
 */
#include "toolkit/appended_block.h"

#include "platform/dos.h"
#include "platform/files.h"

void ReadAppendedBlock(uint32_t fromEnd, void* buffer, uint32_t count) {
  platform::FileHandle self = platform::OpenFile(platform::ProgramPath(), FileOpenMode);
  const uint32_t size = platform::FileLength(self);
  // For a 100,000-byte file the palette starts at 100,000 - 4865 = 95,135. The subtraction is
  // unsigned, so fromEnd must not exceed the size.
  platform::SeekFile(self, size - fromEnd);
  platform::ReadFile(self, buffer, count);
  platform::CloseFile(self);
}

void ReadProgramPalette(std::array<uint8_t, kPaletteBytes>& palette) {
  ReadAppendedBlock(kPaletteFromEnd, palette.data(), kPaletteBytes);
}

void ReadProgramFont(std::array<uint8_t, kFontBytes>& font) { ReadAppendedBlock(kFontFromEnd, font.data(), kFontBytes); }
