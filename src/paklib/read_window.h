// Bytes of one file read ahead in large pieces, for runs of small reads
// that follow one another through it (the small entries of a pack lie back
// to back): one host read serves many of them, where a kernel copy or a
// read per entry costs more than its bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "paklib/open_file.h"

namespace paklib {

class ReadWindow {
 public:
  // Reads of at most this many bytes go through the window.
  static constexpr uint64_t kLargestRead = 64 * 1024;

  explicit ReadWindow(OpenFile& file) : file_(file) {}

  // The `size` (at most kLargestRead) bytes at `position`, valid until the
  // next call. Fails as OpenFile::ReadExact when the file ends first.
  const unsigned char* Bytes(uint64_t position, size_t size);

 private:
  static constexpr size_t kPiece = 1 << 20;

  OpenFile& file_;
  std::vector<unsigned char> bytes_;
  uint64_t start_ = 0;
  uint64_t fileSize_ = 0;
  bool sized_ = false;
};

}  // namespace paklib
