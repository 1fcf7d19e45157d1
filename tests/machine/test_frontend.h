// A frontend for tests: counts published frames and keeps the last, keeps
// console echo, and answers key wants through the test's own function.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/frontend.h"
#include "machine/machine.h"

class TestFrontend : public machine::Frontend {
 public:
  void Present(const machine::Frame& frame) override {
    ++presented;
    last = frame;
  }
  void Echo(std::string_view bytes) override { echo.append(bytes); }
  uint64_t KeyWanted(machine::Machine& m, bool blocking) override {
    wants.push_back(blocking);
    return onKeyWanted ? onKeyWanted(m, blocking) : machine::kForever;
  }

  int presented = 0;
  std::optional<machine::Frame> last;
  std::string echo;
  std::vector<bool> wants;  // the blocking flag of every KeyWanted call
  std::function<uint64_t(machine::Machine&, bool)> onKeyWanted;
};
