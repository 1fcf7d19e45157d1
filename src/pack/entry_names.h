// An entry's name in the forms extraction needs. Each reads the 56-byte name
// field of entry 1..count in Directory and changes nothing; none reads
// beyond the field. Positions are 1-based, as in the field's layout.
#pragma once
#include <cstdint>
#include <string>

// The name without its directories: the text behind the last '/' or '\'
// among positions 1-49 when it lies inside the name, else the whole name.
// Positions 50-56 are never searched, so a later separator stays in the
// result (and flat extraction refuses it, safe_names.h).
std::string ShortName(uint16_t entry);
// The name with '\' for every '/'.
std::string DosPath(uint16_t entry);
// '/' bytes among all 56 bytes, those behind the first zero byte included.
uint8_t SlashCount(uint16_t entry);
// The k-th directory name (1 <= k <= SlashCount): the raw bytes between the
// (k-1)-th '/' (the field's start for k = 1) and the k-th. Each '/' of the
// field separates, so a '/' at position 1 or behind another gives an empty
// component, which as a path changes nothing. Zero bytes are kept: the disk
// system ends the path at the first of them.
std::string PathComponent(uint16_t entry, uint8_t k);
