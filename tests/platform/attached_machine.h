// A fresh virtual PC behind the platform calls for the length of one test.
#pragma once
#include <utility>

#include "machine/machine.h"
#include "platform/boot.h"

struct AttachedMachine {
  explicit AttachedMachine(machine::MachineConfig config = {}) : m(std::move(config)) { platform::AttachMachine(&m); }
  ~AttachedMachine() { platform::AttachMachine(nullptr); }
  AttachedMachine(const AttachedMachine&) = delete;
  AttachedMachine& operator=(const AttachedMachine&) = delete;

  machine::Machine m;
};

inline machine::MachineConfig RealTimeConfig() {
  machine::MachineConfig config;
  config.time = machine::TimeMode::Real;
  return config;
}
