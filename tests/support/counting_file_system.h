// A host file system that counts the calls of each kind that reach the
// host: it measures what the DOS layer's buffering saves.
#pragma once
#include <array>
#include <cstddef>
#include <memory>

#include "support/forwarding_file_system.h"

namespace jox_test {

class CountingFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  size_t Calls(Call call) const { return counts_[static_cast<size_t>(call)]; }
  void Reset() { counts_ = {}; }

 protected:
  int Before(Call call) override {
    ++counts_[static_cast<size_t>(call)];
    return 0;
  }

 private:
  std::array<size_t, kCallKinds> counts_{};
};

}  // namespace jox_test
