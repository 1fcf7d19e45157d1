// How jox-pak fails: one exception that carries the message (naming the
// file and the reason) and the documented exit code; main prints it.
#pragma once
#include <stdexcept>
#include <string>

namespace paklib {

enum class ExitCode : int {
  Ok = 0,
  Findings = 1,  // check found faults, or entries were refused or skipped
  Usage = 2,     // bad command line
  NotAPack = 3,  // not a pack, or a pack too damaged for the verb
  Io = 4,        // a file could not be read or written
  Refused = 5,   // a name missing, refused or too long; a format limit
  AfterCommit = 6,  // the change was made, but a step after it failed
  FuseMissing = 7,  // mount: FUSE is missing or not allowed here
};

class Failure : public std::runtime_error {
 public:
  Failure(ExitCode code, const std::string& message, int error = 0)
      : std::runtime_error(message), code_(code), error_(error) {}
  ExitCode Code() const { return code_; }
  // The errno value of a failed host call, 0 for any other failure.
  int Error() const { return error_; }

 private:
  ExitCode code_;
  int error_;
};

// "NAME: WHAT: the errno text", exit code Io.
[[noreturn]] void FailIo(const std::string& name, const std::string& what, int error);

}  // namespace paklib
