// The gap between an open and its lock, widened: `meanwhile` runs once,
// just before the first lock call reaches the host, so that a test can
// replace or remove the file another program is about to lock.
#pragma once
#include <functional>
#include <string>
#include <utility>

#include "support/forwarding_file_system.h"

namespace jox_test {

class LateLockFileSystem final : public ForwardingFileSystem {
 public:
  explicit LateLockFileSystem(std::function<void()> meanwhile)
      : ForwardingFileSystem(host_files::MakePosixFileSystem(), DiskSyncs::Skipped), meanwhile_(std::move(meanwhile)) {}

  int Lock(int fd, const std::string& path, bool exclusive) override {
    if (meanwhile_) std::exchange(meanwhile_, nullptr)();
    return ForwardingFileSystem::Lock(fd, path, exclusive);
  }

 private:
  std::function<void()> meanwhile_;
};

}  // namespace jox_test
