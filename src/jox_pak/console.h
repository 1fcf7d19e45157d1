// What jox-pak says besides its results: notes and warnings on standard
// error (none with -q, errors always), names as they are processed with -v,
// and a progress bar on standard error while it is a terminal.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "jox_pak/command_line.h"
#include "paklib/reporter.h"

namespace jox_pak {

class Console : public paklib::Reporter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `namesToError`: -v names go to standard error (the verb's output is
  // data on standard output). `errors` and `now` are standard error and the
  // clock, unless a test gives its own.
  Console(Verbosity verbosity, bool stderrIsTerminal, bool namesToError = false, std::FILE* errors = stderr,
          Clock now = std::chrono::steady_clock::now)
      : verbosity_(verbosity),
        terminal_(stderrIsTerminal),
        namesToError_(namesToError),
        errors_(errors),
        now_(std::move(now)) {}

  void Error(const std::string& message);
  void Note(const std::string& message) override;
  // One name being processed, shown with -v.
  void Processing(const std::string& shownName);
  // Results: standard output, whatever the verbosity.
  void Result(const std::string& text);

  bool Verbose() const { return verbosity_ == Verbosity::Verbose; }
  // Long work: the bar shows when the work has taken a while.
  void StartProgress(uint64_t totalBytes) override;
  void Advance(uint64_t bytes) override;
  void EndProgress() override;

 private:
  void ClearBar();

  Verbosity verbosity_;
  bool terminal_;
  bool namesToError_;
  std::FILE* errors_;
  Clock now_;
  bool barShown_ = false;
  uint64_t total_ = 0;
  uint64_t done_ = 0;
  std::chrono::steady_clock::time_point started_{};
  std::chrono::steady_clock::time_point drawn_{};
};

}  // namespace jox_pak
