// Keeps the pack loadable while a command rewrites it in place.
//
// The directory that the header names is never overwritten while it is the
// only valid one. Before a command writes where the directory lies (new data
// over it, or the changed records themselves), the records the header names
// now are copied to a temporary directory behind both the end of the file
// and the end of the final layout, made durable, and the header is pointed
// at the copy. The command then writes its data and the final directory
// where they belong, makes them durable, points the header there and cuts
// the temporary copy away (WriteBackDirectory). Every step is followed by a
// commit (the host's fsync), so a crash, a kill or a failed call at any
// point leaves a header naming either the old records or the complete new
// ones, and a new entry is named only once its data is durable. The header
// always changes by one 8-byte write of dir_offset and dir_length.
//
// The technique assumes one thing of the disk: that 8-byte write (bytes
// 4-11, all inside sector 0) is atomic: after a crash the header holds the
// old pair or the new one, never half of each. The commits order every
// other write; a longer write may be torn at sector boundaries and a later
// one may land before an earlier one, which the tests' crash model plays
// through.
#pragma once
#include <cstdint>

// Copies the records the file's header names to a temporary directory at
// max(file length, finalEnd) and points the header at it, both made durable.
// Does nothing when the header names another place than the in-memory
// dir_offset: a temporary directory holds it already. Every failure ends the
// program through the I/O check, the header unchanged or naming a complete
// copy.
void GuardDirectory(uint32_t finalEnd);
// Points the header at a directory as one 8-byte write, made durable.
void SwitchHeader(int32_t dirOffset, int32_t dirLength);
