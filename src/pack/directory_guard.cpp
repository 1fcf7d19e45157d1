/*
 * Moves the directory named by the header on disk out of the way of a coming rewrite.
 * GuardDirectory reads the header and picks the new place, CopyWithinPack moves the bytes, and
 * SwitchHeader rewrites the two placement fields. They share the file position of PackFile, so
 * each transfer seeks first.
 */
#include "pack/directory_guard.h"

#include <algorithm>
#include <array>

#include "core/little_endian.h"
#include "pack/pack_directory.h"
#include "platform/files.h"

namespace {

// dir_offset and dir_length follow the 4 magic bytes.
constexpr uint32_t kPlacementAt = 4;

// Works front to back in blocks of up to 4096 bytes: 10000 bytes go as 4096, 4096 and 1808. A
// count of 0 touches nothing.
void CopyWithinPack(uint32_t from, uint32_t to, uint32_t count) {
  std::array<uint8_t, 4096> buffer;
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(buffer.size()), count - done);
    platform::SeekFile(PackFile, from + done);
    platform::ReadFile(PackFile, buffer.data(), n);
    platform::SeekFile(PackFile, to + done);
    platform::WriteFile(PackFile, buffer.data(), n);
    done += n;
  }
}

}  // namespace

void GuardDirectory(uint32_t finalEnd) {
  // The file, not memory, says which records are valid: the caller may have
  // changed the directory in memory already.
  uint8_t header[kHeaderBytes];
  platform::SeekFile(PackFile, 0);
  platform::ReadFile(PackFile, header, kHeaderBytes);
  const PackHeader onDisk = DecodeHeader(header);
  if (onDisk.dirOffset != Directory.header.dirOffset) return;
  const uint32_t fileLength = platform::FileLength(PackFile);
  // Length 5000 with finalEnd 5200 gives 5200, clear of both the old records and the caller's
  // later writes.
  const uint32_t copyAt = std::max(fileLength, finalEnd);
  // Whole records only: a dirLength of 200 gives 200 / 64 * 64 = 192 bytes.
  const uint32_t recordBytes = static_cast<uint32_t>(onDisk.dirLength) / kRecordBytes * kRecordBytes;
  CopyWithinPack(static_cast<uint32_t>(onDisk.dirOffset), copyAt, recordBytes);
  platform::CommitFile(PackFile);
  SwitchHeader(static_cast<int32_t>(copyAt), onDisk.dirLength);
}

void SwitchHeader(int32_t dirOffset, int32_t dirLength) {
  uint8_t fields[8];
  WriteLe32(fields, dirOffset);
  WriteLe32(fields + 4, dirLength);
  platform::SeekFile(PackFile, kPlacementAt);
  platform::WriteFile(PackFile, fields, sizeof fields);
  platform::CommitFile(PackFile);
}
