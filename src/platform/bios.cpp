/*
 * Forwards video and keyboard services to the attached machine and keeps no state. The mode, font,
 * cursor and keyboard-clearing calls go through EnterMachine; the frame buffers, key reads and
 * echo use CurrentMachine, which aborts when no machine is attached.
 */
#include "platform/bios.h"

#include "platform/machine_access.h"

namespace platform {

void BiosSetVideoMode(uint8_t mode) {
  machine::Machine& m = EnterMachine();
  m.Video().SetMode(mode);
  m.Publish();
}

uint8_t BiosVideoMode() { return EnterMachine().Video().Mode(); }

void BiosLoadFont(const uint8_t* table, uint16_t first, uint16_t count, uint8_t bytesPerGlyph) {
  EnterMachine().Video().LoadFont(table, first, count, bytesPerGlyph);
}

void BiosSetCursorShape(uint8_t start, uint8_t end) { EnterMachine().Video().SetCursorShape(start, end); }

void BiosSetCursorPosition(uint8_t column, uint8_t row) {
  EnterMachine().Video().SetCursorPosition(column, row);
}

void BiosGetCursorPosition(uint8_t& column, uint8_t& row) {
  machine::Vga& vga = EnterMachine().Video();
  column = vga.CursorColumn();
  row = vga.CursorRow();
}

// Writes through this pointer pass no check here, so the caller must stay within kTextFrameBytes.
uint8_t* TextFrameBuffer() { return CurrentMachine().Video().Text(); }
uint8_t* GraphicsFrameBuffer() { return CurrentMachine().Video().Pixels(); }

uint16_t BiosReadKey() { return CurrentMachine().ReadKey(); }

bool BiosKeyWaiting(uint16_t& keystroke) { return CurrentMachine().TestKey(keystroke); }

void BiosClearKeyboard() { EnterMachine().Keys().Clear(); }

void BiosEcho(std::string_view bytes) {
  // An empty text returns before the machine is looked up.
  if (!bytes.empty()) CurrentMachine().Echo(bytes);
}

void BiosEcho(uint8_t byte) {
  const char c = static_cast<char>(byte);
  // The view points at the local c and is valid only during this call.
  BiosEcho(std::string_view(&c, 1));
}

}  // namespace platform
