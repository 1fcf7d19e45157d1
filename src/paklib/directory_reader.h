// A pack's header, checked, and its records read in pieces: what every
// reader of a pack starts with. A verb that needs each record once (list,
// info, cat) walks them here and holds no more than one piece, whatever
// the directory's size; ReadPack keeps them all.
#pragma once
#include <cstdint>
#include <vector>

#include "core/pack_format.h"
#include "paklib/open_file.h"

namespace paklib {

class DirectoryReader {
 public:
  // Reads and checks the header. Fails (NotAPack) when the file is shorter
  // than a header, its magic is not "PACK", or the directory runs past the
  // end of the file; the message names the file and the reason.
  explicit DirectoryReader(OpenFile& pack);

  const core::PackHeader& Header() const { return header_; }
  uint64_t FileSize() const { return fileSize_; }
  uint64_t Count() const { return count_; }

  // Calls visit(i, entry) for every record in directory order (i 0-based).
  // Each call reads the records from the file again.
  template <typename Visit>
  void ForEach(Visit visit) {
    std::vector<uint8_t> piece;
    for (uint64_t first = 0; first < count_; first += kPieceRecords) {
      const uint64_t records = Read(first, piece);
      for (uint64_t k = 0; k < records; ++k) visit(first + k, core::DecodeEntry(&piece[core::kRecordBytes * k]));
    }
  }

 private:
  static constexpr uint64_t kPieceRecords = 4096;  // 256 KiB

  // Reads up to a piece of records from record `first` on; returns how many.
  uint64_t Read(uint64_t first, std::vector<uint8_t>& piece);

  OpenFile& pack_;
  core::PackHeader header_;
  uint64_t fileSize_ = 0;
  uint64_t count_ = 0;
};

}  // namespace paklib
