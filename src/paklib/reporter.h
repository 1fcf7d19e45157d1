// What the library tells its caller while it works: notes on what it
// skipped, and progress through long copies. The front end decides how
// (or whether) to show them.
#pragma once
#include <cstdint>
#include <string>

namespace paklib {

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Note(const std::string& message) = 0;
  // Long work of totalBytes, then each piece done, then its end.
  virtual void StartProgress(uint64_t totalBytes) = 0;
  virtual void Advance(uint64_t bytes) = 0;
  virtual void EndProgress() = 0;
};

}  // namespace paklib
