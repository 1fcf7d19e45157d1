#include "paklib/read_window.h"

#include <algorithm>

namespace paklib {

const unsigned char* ReadWindow::Bytes(uint64_t position, size_t size) {
  if (position >= start_ && position + size <= start_ + bytes_.size()) return bytes_.data() + (position - start_);
  if (!sized_) {
    fileSize_ = file_.Info().size;
    sized_ = true;
  }
  // A piece from `position` on, no further than the file reaches (a read
  // past its end is the caller's, and fails below).
  const uint64_t available = fileSize_ > position ? fileSize_ - position : 0;
  bytes_.clear();
  bytes_.resize(static_cast<size_t>(std::max<uint64_t>(size, std::min<uint64_t>(kPiece, available))));
  try {
    file_.ReadExact(bytes_.data(), bytes_.size(), position);
  } catch (...) {
    bytes_.clear();
    throw;
  }
  start_ = position;
  return bytes_.data();
}

}  // namespace paklib
