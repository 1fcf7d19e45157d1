// A run of the program on the headless host, started as jox starts it, with
// a scratch directory for the host's output files.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "hosts/headless/headless_host.h"
#include "hosts/program_run.h"
#include "support/scratch_directory.h"

struct HeadlessMachine {
  // Makes the scratch directory; the host and machine come with Attach.
  explicit HeadlessMachine(std::string_view prefix) : scratch(prefix) {}
  ~HeadlessMachine() { Detach(); }
  void Detach() { run.reset(); }
  void Attach(const hosts::HeadlessOptions& options, machine::MachineConfig config = {}) {
    run = std::make_unique<hosts::ProgramRun>(hosts::MakeHeadlessHost(options), std::move(config));
  }
  machine::Machine& Machine() { return run->Machine(); }

  jox_test::ScratchDirectory scratch;
  const std::string dir = scratch.Path();
  std::unique_ptr<hosts::ProgramRun> run;
};
