// A host shows one machine to a person (or to a test) and feeds it.
#pragma once
#include <functional>

#include "machine/frontend.h"
#include "machine/machine.h"

namespace hosts {

class Host {
 public:
  virtual ~Host() = default;
  virtual machine::TimeMode Time() const = 0;
  virtual machine::Frontend& Front() = 0;
  // Whether what the machine plays reaches a person or a file (decides
  // whether the machine gets a Sound Blaster by default).
  virtual bool PlaysAudio() const = 0;
  // Runs `program` on the CPU thread while the host shows the machine and
  // feeds it keys; returns once the program has ended and the user's screen
  // is back as it was.
  virtual void Run(machine::Machine& m, const std::function<void()>& program) = 0;
  // After Run: false when an output file could not be written in full (the
  // host said so on stderr).
  virtual bool OutputsWritten() const { return true; }
};

}  // namespace hosts
