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

// A read or a write through the DOS layer, after which the handles'
// windows may serve the requests that follow (see Machine::BoundWindows).
inline uint16_t ReadThroughDos(FileHandle handle, void* buffer, uint32_t count, uint32_t& done) {
  machine::Machine& m = EnterMachine();
  const uint16_t error = m.Dos().Read(handle, buffer, count, done);
  m.BoundWindows();
  return error;
}
inline uint16_t WriteThroughDos(FileHandle handle, const void* buffer, uint32_t count, uint32_t& done) {
  machine::Machine& m = EnterMachine();
  const uint16_t error = m.Dos().Write(handle, buffer, count, done);
  m.BoundWindows();
  return error;
}
// The machine's action on Ctrl-Break: the program's handler, then the end.
[[noreturn]] void RunBreakAction();

}  // namespace platform
