// One run of the program as jox starts it: the host chosen, a machine built
// for it (in the host's time, the host its frontend) and bound to the
// platform, the program run through the host, its end caught. The launcher,
// the tests and the benchmarks all start the program this way.
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "hosts/host.h"
#include "machine/machine.h"
#include "machine/program_end.h"

namespace hosts {

class ProgramRun {
 public:
  // Builds the machine from `config` (its time taken from `host`) and makes
  // it the machine behind every platform call.
  ProgramRun(std::unique_ptr<Host> host, machine::MachineConfig config);
  // Unbinds the platform, then the machine goes (DOS closes its files, as at
  // the end of the program), then the host.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  Host& TheHost() { return *host_; }
  machine::Machine& Machine() { return *machine_; }

  // Runs `program` through the host; how the program ended, or none when
  // `program` returned without ending it.
  std::optional<machine::ProgramEnd> Run(const std::function<void()>& program);

 private:
  std::unique_ptr<Host> host_;
  std::unique_ptr<machine::Machine> machine_;
};

}  // namespace hosts
