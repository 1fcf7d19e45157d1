// A machine driven by the headless host, as the launcher sets it up, with a
// scratch directory for the host's output files.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "hosts/headless_host.h"
#include "machine/machine.h"
#include "platform/boot.h"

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
  void Detach() {
    platform::AttachMachine(nullptr);
    machine.reset();
    host.reset();
  }
  void Attach(const hosts::HeadlessOptions& options, machine::MachineConfig config = {}) {
    host = hosts::MakeHeadlessHost(options);
    config.time = host->Time();
    machine = std::make_unique<machine::Machine>(config);
    machine->SetFrontend(&host->Front());
    platform::AttachMachine(machine.get());
  }

  std::string dir;
  std::unique_ptr<hosts::Host> host;
  std::unique_ptr<machine::Machine> machine;
};
