// Small files of the kinds a game pack holds, with plausible headers and
// contents, so the demo pack shows every entry type.
#pragma once
#include <string>

#include "bytes.h"

namespace tools {

// Level: version 29, fifteen (offset, length) lumps; a box of a room whose
// entity text names the level.
Bytes MakeLevel(const std::string& message, int rooms);
// Model "IDPO" version 6: a pyramid with a 32x32 skin and one frame.
Bytes MakeModel(int frames);
// Sprite "IDSP" version 1: frames of a glowing ball.
Bytes MakeSprite(int size, int frames);
// Program data: version 6 and six (offset, count) sections.
Bytes MakeProgramData();
// "WAD2" with a few pictures and its 32-byte directory records at the end.
Bytes MakeWad();
// Recorded demo: the CD track line, then (length, view angles, message) blocks.
Bytes MakeRecordedDemo(int blocks);

}  // namespace tools
