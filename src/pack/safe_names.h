// Which entries extraction may write. Entry names come from the pack, that
// is from anyone; a name must never lead a file or a directory out of the
// directory the extraction writes into.
//
// The rule, the smallest we found safe: levels are split at '/' and '\'
// alike, since DOS reads both. A path "stays below" when it does not begin
// with a separator and none of its levels is ".." or a drive (a ':' as its
// second byte). An entry is extracted only when its name stays below, every
// path the extraction hands to the disk for it stays below (the file name it
// is written under, and in a tree each directory that is entered: "x/\tmp/y"
// would enter "\tmp"), and the file name ends in a file name rather than in
// a separator. "." levels lead nowhere and are kept.
#pragma once
#include <cstdint>

enum class NameFault : uint8_t {
  None,
  LeavesDirectory,  // absolute, a drive, or a ".." level
  NoFileName,       // empty, or ending in '/' or '\'
};

// Whether entry 1..count may be written under ShortName (withPaths false)
// or DosPath below its directories (withPaths true).
NameFault ExtractionFault(uint16_t entry, bool withPaths);
