// One fuzzed run of program code on a fresh virtual PC with the headless
// host, as the launcher runs the program, in a directory of the run's own
// that is emptied before each input and that nothing may write outside of.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace jox_fuzz {

struct RunSetup {
  std::string keys;                      // JOX_KEYS syntax
  std::vector<std::string> arguments;    // the command line after the program
  std::optional<uint16_t> soundBlaster;  // the card's base, none: no card
};

class FuzzRun {
 public:
  FuzzRun();

  const std::string& Dir() const { return dir_.Path(); }
  // Empties the directory and writes `size` bytes from `data` into it as
  // the file `name`.
  void Start(const std::string& name, const uint8_t* data, size_t size) const;
  // Runs `program` on a new machine until the program ends; returns its exit
  // code, or -1 when `program` returned without ending it.
  int Run(const RunSetup& setup, const std::function<void()>& program) const;

 private:
  jox_test::ScratchDirectory dir_;
};

}  // namespace jox_fuzz
