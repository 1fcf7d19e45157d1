/*
 * Ties a host, its machine and the platform together for one run, and turns the exception that
 * ends the program into a return value.
 */
#include "hosts/program_run.h"

#include <utility>

#include "platform/boot.h"

namespace hosts {

ProgramRun::ProgramRun(std::unique_ptr<Host> host, machine::MachineConfig config) : host_(std::move(host)) {
  config.time = host_->Time();
  machine_ = std::make_unique<machine::Machine>(std::move(config));
  machine_->SetFrontend(&host_->Front());
  platform::AttachMachine(machine_.get());
}

ProgramRun::~ProgramRun() {
  platform::AttachMachine(nullptr);
  machine_.reset();
  host_.reset();
}

std::optional<machine::ProgramEnd> ProgramRun::Run(const std::function<void()>& program) {
  std::optional<machine::ProgramEnd> end;
  host_->Run(*machine_, [&] {
    // Caught inside the callback, so ProgramEnd does not unwind through the host; other exceptions
    // do reach it.
    try {
      program();
    } catch (const machine::ProgramEnd& e) {
      end = e;
    }
  });
  return end;
}

}  // namespace hosts
