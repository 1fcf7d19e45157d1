// Plays a machine's audio stream through SDL2's audio subsystem, in real
// time, on SDL's audio thread. The samples go out a fixed latency behind
// the machine's clock, so that events the CPU thread delivers a little late
// (ticks run at safe points) still play at their own time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "machine/machine.h"

namespace hosts {

class SdlAudio {
 public:
  struct Statistics {
    uint64_t callbacks = 0;  // buffers SDL asked for
    uint64_t samples = 0;    // samples rendered
    uint64_t held = 0;       // samples that held the level: the device asked ahead of the machine
    uint64_t events = 0;     // events taken from the machine
    uint64_t lateEvents = 0;  // events that came after their time had played
    uint64_t resyncs = 0;    // jumps forward: the output had fallen behind the machine's clock
  };

  // Opens the default output device (8-bit unsigned mono, 44100 Hz). Returns
  // null and says why in `problem` when there is no audio output.
  static std::unique_ptr<SdlAudio> Open(std::string& problem);
  // Open, or a line on standard error saying why there is no sound.
  static std::unique_ptr<SdlAudio> OpenOrSaySo();
  virtual ~SdlAudio() = default;

  // Plays what `m` writes to its audio stream from now on; `m` runs in real
  // time and outlives Stop().
  virtual void Start(machine::Machine& m) = 0;
  virtual void Stop() = 0;
  virtual Statistics Stats() const = 0;
};

}  // namespace hosts
