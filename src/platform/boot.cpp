#include "platform/boot.h"

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/machine_access.h"
#include "platform/runtime.h"

namespace platform {
namespace detail {

machine::Machine* attached = nullptr;

namespace {
machine::ByteWindows noWindows;
}  // namespace

machine::ByteWindows* windows = &noWindows;

void NoMachineAttached() {
  std::fputs("jox: no machine attached\n", stderr);
  std::abort();
}

}  // namespace detail

namespace {

void BiosTimerHandler() { detail::attached->BiosTimerTick(); }

}  // namespace

void AttachMachine(machine::Machine* m) {
  detail::attached = m;
  detail::windows = m != nullptr ? &m->Windows() : &detail::noWindows;
  SetBreakHandler(nullptr);
  SetExitProcedure(nullptr);
  if (m == nullptr) return;
  m->SetVector(0x08, BiosTimerHandler);
  m->SetBreakAction(RunBreakAction);
}


}  // namespace platform
