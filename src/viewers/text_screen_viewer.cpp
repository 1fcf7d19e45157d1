/*
 * Reads the entry straight into text video memory, so it shows without a drawing step. Earlier
 * keystrokes are flushed so that the final read waits for a new one.
 */
#include "viewers/text_screen_viewer.h"

#include "pack/pack_directory.h"
#include "platform/bios.h"
#include "platform/files.h"
#include "toolkit/keyboard.h"

void ViewTextScreen(uint16_t entry) {
  platform::SeekFile(PackFile, static_cast<uint32_t>(Directory.entries[entry].offset));
  platform::ReadFile(PackFile, platform::TextFrameBuffer(), platform::kTextFrameBytes);
  Beep();
  FlushKeys();
  ReadKeyChar();
}
