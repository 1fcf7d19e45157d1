#include "platform/boot.h"

#include <cstdio>
#include <cstdlib>

#include "machine/program_end.h"
#include "platform/machine_access.h"
#include "platform/runtime.h"

namespace platform {
namespace {

machine::Machine* attached = nullptr;
void (*breakHandler)() = nullptr;

void BiosTimerHandler() { attached->BiosTimerTick(); }

}  // namespace

void AttachMachine(machine::Machine* m) {
  attached = m;
  breakHandler = nullptr;
  if (m == nullptr) return;
  m->SetVector(0x08, BiosTimerHandler);
  m->SetBreakAction([] {
    if (breakHandler != nullptr) breakHandler();
    HaltOnBreak();
  });
}

machine::Machine& CurrentMachine() {
  if (attached == nullptr) {
    std::fputs("jox: no machine attached\n", stderr);
    std::abort();
  }
  return *attached;
}

machine::Machine& EnterMachine() {
  machine::Machine& m = CurrentMachine();
  m.SafePoint();
  return m;
}

void SetBreakHandler(void (*handler)()) { breakHandler = handler; }

bool BreakPending() { return CurrentMachine().Keys().BreakLatched(); }
bool TakeBreak() { return CurrentMachine().Keys().TakeBreak(); }

void Halt(int exitCode) { throw machine::ProgramEnd{exitCode, {}}; }

void HaltOnBreak() {
  machine::Machine& m = CurrentMachine();
  throw machine::ProgramEnd{255, m.Video().ModeSetSeen() ? "^C" : ""};
}

}  // namespace platform
