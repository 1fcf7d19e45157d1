// DOS names and host paths. A DOS name is CP437 text: an optional drive
// ("C:", the only drive, the host's root), then directory levels separated
// by '\' or '/'; a leading separator starts at the root, otherwise at the
// current directory. "." stays, ".." goes up. A path is kept as its host
// levels (UTF-8), root first; case is kept as given, since the host is
// case-sensitive.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

using HostLevels = std::vector<std::string>;

// Resolves `name` against the current directory `current`. Returns 0, 15
// for another drive, or 3 for ".." above the root. Text after a NUL byte is
// not part of the name (DOS names end at the first NUL). A level that reads
// as the DOS text (see DosTextOf) of the next level of `current` or of a
// `known` directory on the same way stands for that host level, so a
// directory whose name CP437 cannot spell is still reached by the name it
// was read back as.
uint16_t ResolveDosName(std::string_view name, const HostLevels& current, const std::vector<HostLevels>& known,
                        HostLevels& levels);
// Whether DOS text cannot spell every level exactly.
bool LosesCharacters(const HostLevels& levels);

// Levels of an absolute host path, "." and ".." resolved; relative paths
// are taken from `base`.
HostLevels HostLevelsOf(std::string_view hostPath, const HostLevels& base = {});
// "/" at the root, else "/a/b".
std::string HostPathOf(const HostLevels& levels);
// The parent of a path (the root is its own parent).
HostLevels ParentOf(HostLevels levels);
// "C:\" at the root, else "C:\a\b", in CP437.
std::string DosPathOf(const HostLevels& levels);
// Host UTF-8 text as CP437; a character CP437 lacks (or a malformed byte)
// becomes '?'.
std::string DosTextOf(std::string_view utf8);

}  // namespace machine
