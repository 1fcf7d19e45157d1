// The screens of a headless run's snapshot file (JOX_SCREEN) as frames, so
// they can be drawn as the window draws what the program publishes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/headless/snapshot.h"
#include "support/files.h"

namespace jox_test {

using SnapshotFrame = hosts::Snapshot;

// The 4096-byte font the program loads: one byte before the end of its
// executable (empty when the file is too short).
inline std::vector<uint8_t> ProgramFont(const std::string& executable) {
  const std::vector<uint8_t> bytes = ReadFileByteVector(executable);
  if (bytes.size() < 4097) return {};
  return std::vector<uint8_t>(bytes.end() - 4097, bytes.end() - 1);
}

// Every snapshot of the file, text screens in `font` (the program's own, as
// it loads it). Returns an empty list when the file does not read back.
inline std::vector<SnapshotFrame> ReadSnapshotFrames(const std::string& path, const std::vector<uint8_t>& font) {
  std::optional<std::vector<SnapshotFrame>> frames = hosts::ReadSnapshots(ReadFileBytes(path));
  if (!frames || font.size() != 4096) return {};
  for (SnapshotFrame& s : *frames)
    if (s.frame.mode == 0x03) std::copy(font.begin(), font.end(), s.frame.font.begin());
  return std::move(*frames);
}

}  // namespace jox_test
