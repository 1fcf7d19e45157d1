// A run of the program on the headless host, started as jox starts it, with
// a scratch directory for the host's output files.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "hosts/headless/headless_host.h"
#include "hosts/program_run.h"

struct HeadlessMachine {
  // Makes the scratch directory; the host and machine come with Attach.
  explicit HeadlessMachine(const std::string& pattern) {
    std::string name = pattern;
    dir = mkdtemp(name.data());
  }
  ~HeadlessMachine() {
    Detach();
    std::filesystem::remove_all(dir);
  }
  void Detach() { run.reset(); }
  void Attach(const hosts::HeadlessOptions& options, machine::MachineConfig config = {}) {
    run = std::make_unique<hosts::ProgramRun>(hosts::MakeHeadlessHost(options), std::move(config));
  }
  machine::Machine& Machine() { return run->Machine(); }

  std::string dir;
  std::unique_ptr<hosts::ProgramRun> run;
};
