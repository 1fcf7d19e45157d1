#include "platform/boot.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine_access.h"
#include "platform/runtime.h"

namespace platform {
namespace {

machine::Machine* attached = nullptr;

void BiosTimerHandler() { attached->BiosTimerTick(); }

}  // namespace

void AttachMachine(machine::Machine* m) {
  attached = m;
  SetBreakHandler(nullptr);
  SetExitProcedure(nullptr);
  if (m == nullptr) return;
  m->SetVector(0x08, BiosTimerHandler);
  m->SetBreakAction(RunBreakAction);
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

}  // namespace platform
