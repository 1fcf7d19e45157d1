// Which names extraction may write, and where. Entry names come from the
// pack, that is from anyone: a name must never lead a file or a directory
// out of the directory the extraction writes into, and a name that cannot
// be written is refused as a name, never met as a failure of the disk.
//
// Every function takes the 56-byte name field of a directory record, or any
// byte string: the name proper ends at its first zero byte (all 56 bytes
// when there is none). Nothing here reads beyond the string it is given.
//
// The rule:
// - '/' and '\' separate levels alike, since DOS reads both.
// - Flat extraction writes the bare name only (BareName): it is refused
//   when that bare name is no file name (empty, "." or ".."), names a drive
//   (a ':' as its second byte) or still holds a separator (one behind byte
//   49, where the bare name's search ends). The directories in front of the
//   bare name never reach the disk and are not judged: "../up/evil.wav"
//   writes "evil.wav".
// - Tree extraction writes the whole name below the base (TreeLevels): it is
//   refused when the name begins with a separator (absolute), when any level
//   is ".." or names a drive, or when the last level is no file name ("dir/",
//   "a/."). Empty and "." levels lead nowhere and are dropped.
// - Links: no symbolic link below the base is followed. The writer takes the
//   levels one by one from the base and never goes through a link that is
//   already there: an entry whose directories or file name meet one is
//   refused (the smallest safe rule: nothing on disk is replaced or
//   removed). The base itself is used as the user named it, links included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/levels.h"

namespace core {

inline constexpr size_t kNameFieldBytes = 56;
// The bare name's separator is searched in the first 49 bytes only.
inline constexpr size_t kBareNameSearch = 49;

enum class NameFault : uint8_t {
  None,
  LeavesDirectory,  // absolute, a drive, or a ".." level (tree)
  NoFileName,       // empty, ".", "..", or ending in a separator
  HoldsSeparator,   // flat: a separator behind byte 49 stays in the bare name
};

// The bytes before the first zero byte.
std::string_view NameProper(std::string_view field);

// A name parsed once into its levels; the bare name, the tree and what the
// rule says of both are read from those levels, so that what is judged is
// what is written. Views into the field, which must outlive it.
class ParsedName {
 public:
  explicit ParsedName(std::string_view field);

  std::string_view Proper() const { return proper_; }
  // The text behind the last separator among the first 49 bytes when that
  // separator lies inside the name proper, else the whole name proper.
  std::string_view Bare() const;
  // The levels split at separators, empty and "." levels dropped: the
  // directories from the base down, then the file name.
  std::vector<std::string_view> Tree() const;
  // Whether flat extraction may write the bare name, and whether tree
  // extraction may write the levels below the base.
  NameFault FlatFault() const;
  NameFault TreeFault() const;
  NameFault Fault(bool tree) const { return tree ? TreeFault() : FlatFault(); }

 private:
  std::string_view proper_;
  std::vector<std::string_view> levels_;  // every text between separators, empty ones included
  bool separatorBehindEnd_ = false;       // among the first 49 bytes, behind the zero byte
};

// The same for a field read once.
inline std::string_view BareName(std::string_view field) { return ParsedName(field).Bare(); }
inline std::vector<std::string_view> TreeLevels(std::string_view field) { return ParsedName(field).Tree(); }
inline NameFault FlatFault(std::string_view field) { return ParsedName(field).FlatFault(); }
inline NameFault TreeFault(std::string_view field) { return ParsedName(field).TreeFault(); }
inline NameFault ExtractionFault(std::string_view field, bool tree) { return ParsedName(field).Fault(tree); }

}  // namespace core
