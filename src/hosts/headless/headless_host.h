// The headless host: no screen, virtual time, keys from a script, the
// screen written as text snapshots. Runs everything on the calling thread.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "hosts/host.h"

namespace hosts {

struct HeadlessOptions {
  std::string keys;        // JOX_KEYS
  std::string screenPath;  // JOX_SCREEN; empty: no snapshots
  std::FILE* echo = stdout;  // where console output before the first mode set goes
  std::string audioPath = {};  // JOX_AUDIO_OUT; empty: no audio file
};

// Throws std::invalid_argument for a key script it cannot read, and
// std::runtime_error when the snapshot or audio file cannot be created.
std::unique_ptr<Host> MakeHeadlessHost(const HeadlessOptions& options);

}  // namespace hosts
