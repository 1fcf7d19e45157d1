// The screen snapshots of a headless run (JOX_SCREEN), written and read back.
//
// A text screen (mode 03h) is its header line, then 25 rows of 80 characters
// (code page 437 as UTF-8, code 0 as a blank) and 25 rows of 160 hex digits
// (the attribute bytes):
//   === screen N mode 03 cursor COL,ROW shape SS,EE key NAME
// A graphics screen (mode 13h) is its header line, one line of 1536 hex
// digits (the DAC: 256 x red, green, blue) and 200 rows of 640 (the pixels):
//   === screen N mode 13 key NAME
// NAME is the scripted key about to be pressed, "end" for the last snapshot.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/frame.h"

namespace hosts {

// One snapshot of `frame`, without a newline after its last line.
std::string FormatSnapshot(const machine::Frame& frame, uint64_t number, const std::string& keyName);

struct Snapshot {
  std::string header;              // the "=== screen ..." line
  std::string key;                 // NAME from the header
  std::vector<std::string> lines;  // the lines after the header, as written
  // The screen they show. A text screen gets the DAC, attribute palette and
  // font of mode 03h as a mode set leaves them (the file holds none of them).
  machine::Frame frame;
};

// Every snapshot of a snapshot file's text, oldest first; none when a line is
// not where a snapshot has it or does not parse.
std::optional<std::vector<Snapshot>> ReadSnapshots(std::string_view text);

}  // namespace hosts
