// A change's commit point is the one write (a header's placement fields) or
// rename (a new pack's name) after which the change is in the file. What
// fails after it fails a change already made: the failure says so, and
// what it leaves, with exit code AfterCommit, so that nobody takes it for
// a change that did not happen.
#pragma once
#include <string>

#include "paklib/failure.h"

namespace paklib {

// What a failure after the commit point leaves, said after its message.
inline constexpr const char* kMayNotSurvive = "; the change was made, but it may not survive a power failure";
inline constexpr const char* kOnTheDisk = "; the change was made and is on the disk";
// A failure of the commit point's own write.
inline constexpr const char* kOldOrNew = "; the pack holds the old entries or the new ones";
inline constexpr const char* kKeepsBytes =
    "; the change was made and is on the disk, but the file may keep bytes it no longer needs until the next change "
    "or a rebuild";

// Runs a step after the commit point; a Failure of it becomes one of the
// change made, its message followed by `leaves`.
template <typename Step>
void AfterCommit(const char* leaves, Step step) {
  try {
    step();
  } catch (const Failure& failure) {
    throw Failure(ExitCode::AfterCommit, failure.what() + std::string(leaves));
  }
}

}  // namespace paklib
