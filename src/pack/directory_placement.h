// Where the directory lies in the open pack, what the pack would measure
// compacted, and the in-place rewrite of header and directory.
#pragma once
#include <cstdint>

// 12 + 64 per record + every entry's size, in 32-bit arithmetic: the length
// of the file a rebuild writes.
int32_t TrueSize();
// Whether dir_offset lies strictly behind the start of every entry's data
// (signed comparisons; offsets of 0 or below never count).
bool DirectoryAtEnd();
// While the directory is at the end: writes the header and entries 1..count
// at dir_offset and cuts the file behind them, so that a failure at any
// point leaves the old directory or the new one (directory_guard.h).
// Otherwise writes nothing.
// Every failure ends the program through the I/O check.
void WriteBackDirectory();
