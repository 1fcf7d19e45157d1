/*
 * Holds the one current machine and the byte windows lent to it, and moves both when another
 * machine is attached or the last detached.
 */
#include "platform/boot.h"

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/machine_access.h"
#include "platform/runtime.h"

namespace platform {
namespace detail {

machine::Machine* attached = nullptr;

machine::ByteWindows windows;

void NoMachineAttached() {
  std::fputs("jox: no machine attached\n", stderr);
  std::abort();
}

}  // namespace detail

namespace {

void BiosTimerHandler() { detail::attached->BiosTimerTick(); }

}  // namespace

void AttachMachine(machine::Machine* m) {
  // The old machine gives up the shared windows before the new one takes them; attaching the same
  // machine again skips this.
  if (detail::attached != nullptr && detail::attached != m) detail::attached->UseWindows(nullptr);
  detail::attached = m;
  if (m != nullptr) m->UseWindows(&detail::windows);
  SetBreakHandler(nullptr);
  SetExitProcedure(nullptr);
  if (m == nullptr) return;
  m->SetVector(0x08, BiosTimerHandler);
  m->SetBreakAction(RunBreakAction);
}


}  // namespace platform
