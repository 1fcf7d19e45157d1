// The side of a host that the machine calls. Every call comes on the CPU
// thread; an implementation that has threads of its own hands data over
// through its own locked mailbox.
#pragma once
#include <cstdint>
#include <string_view>

#include "machine/frame.h"

namespace machine {

class Machine;

class Frontend {
 public:
  virtual ~Frontend() = default;

  // A new frame was published: at a retrace, at a key wait, or after ~15 ms
  // of work without either.
  virtual void Present(const Frame& frame) = 0;
  // Whether Present is to be called at all: a frontend that shows nothing
  // (it takes its own snapshots when it wants the screen) spares the copy.
  virtual bool ShowsFrames() const { return true; }

  // Console output written before the program takes the screen (its first
  // video mode set or DAC write; CP437 bytes, CR, LF and BEL included).
  virtual void Echo(std::string_view bytes) = 0;

  // The program wants a keystroke and the buffer is empty; `blocking` tells
  // a read or a polling loop from a single keystroke test. The frontend may
  // push keys, or call Machine::EndByBreak when no key will ever come.
  // Returns the machine time until which the machine may idle before it asks
  // again (kForever: until a key arrives).
  virtual uint64_t KeyWanted(Machine& machine, bool blocking) = 0;
};

}  // namespace machine
