// Inside the platform: the machine behind the calls.
#pragma once
#include <cstdint>

#include "machine/dos_file_system.h"
#include "platform/boot.h"
#include "platform/dos.h"

namespace platform {

// The attached machine, entered through a safe point.
inline machine::Machine& EnterMachine() {
  machine::Machine& m = CurrentMachine();
  m.SafePoint();
  return m;
}

// A read or a write that the handle's DOS buffer serves alone, behind a
// quick safe point: the path of the one-byte requests, a few nanoseconds.
// False (a tick may be due, or the buffer cannot serve it): nothing was
// done; make the full call, which enters through the full safe point.
inline bool ReadBuffered(FileHandle handle, void* buffer, uint32_t count) {
  machine::Machine& m = CurrentMachine();
  return m.QuickSafePoint() && m.Dos().ReadBuffered(handle, buffer, count);
}
inline bool WriteBuffered(FileHandle handle, const void* buffer, uint32_t count) {
  machine::Machine& m = CurrentMachine();
  return m.QuickSafePoint() && m.Dos().WriteBuffered(handle, buffer, count);
}
// The machine's action on Ctrl-Break: the program's handler, then the end.
[[noreturn]] void RunBreakAction();

}  // namespace platform
