/*
 * Converts between DOS names in CP437 and host paths in UTF-8, with a vector of host levels, root
 * first, as the common form. Both resolvers start from the root or a given base and feed one level
 * at a time through Step, so the vector stays free of empty, "." and ".." levels. The functions
 * keep no state between calls.
 */
#include "machine/dos_path.h"

#include <algorithm>

#include "core/levels.h"
#include "core/cp437.h"
#include "machine/dos_errors.h"

namespace machine {
namespace {

bool IsHostSeparator(char c) { return c == '/'; }

// Whether host level `utf8` reads as `dos` in DOS (see DosTextOf).
bool DosTextIs(std::string_view utf8, std::string_view dos) {
  return core::IsPlainAscii(utf8) ? utf8 == dos : DosTextOf(utf8) == dos;
}

// Applies one level of a name: "." stays, ".." goes up (false above the root).
bool Step(HostLevels& levels, std::string level) {
  if (level.empty() || level == ".") return true;
  if (level == "..") {
    if (levels.empty()) return false;
    levels.pop_back();
    return true;
  }
  levels.push_back(std::move(level));
  return true;
}

}  // namespace

uint16_t ResolveDosName(std::string_view name, const HostLevels& current, const std::vector<HostLevels>& known,
                        HostLevels& levels) {
  name = name.substr(0, name.find('\0'));
  if (name.size() >= 2 && name[1] == ':') {
    if (name[0] != 'C' && name[0] != 'c') return kDosInvalidDrive;
    name.remove_prefix(2);
  }
  // After a drive prefix too, a name without a leading separator is relative: "C:x" starts at the
  // current directory. The result is built in place while `current` is still being compared, so
  // the two must be different objects.
  levels = !name.empty() && core::IsLevelSeparator(name[0]) ? HostLevels{} : current;
  // The host level behind `level` when a directory we know goes that way.
  auto knownLevel = [&](std::string_view level) -> const std::string* {
    auto follows = [&](const HostLevels& way) {
      // The size test comes first because it also keeps way[levels.size()] in range. With
      // `current` holding one level "日" and the name "\?", levels is empty, "日" reads as "?", and
      // the host level "日" is taken.
      return way.size() > levels.size() && std::equal(levels.begin(), levels.end(), way.begin()) &&
             DosTextIs(way[levels.size()], level);
    };
    if (follows(current)) return &current[levels.size()];
    for (const HostLevels& way : known)
      if (follows(way)) return &way[levels.size()];
    return nullptr;
  };
  bool ok = true;
  core::ForEachLevel(name, core::IsLevelSeparator, [&](std::string_view level) {
    // The callback cannot end the iteration, so levels after a failed ".." are skipped here.
    if (!ok) return;
    const std::string* host = level == "." || level == ".." ? nullptr : knownLevel(level);
    ok = Step(levels, host ? *host : core::Cp437ToUtf8(level));
  });
  return ok ? 0 : kDosPathNotFound;
}

bool LosesCharacters(const HostLevels& levels) {
  return std::any_of(levels.begin(), levels.end(),
                     [](const std::string& level) { return !core::IsPlainAscii(level) && core::Cp437ToUtf8(DosTextOf(level)) != level; });
}

HostLevels HostLevelsOf(std::string_view hostPath, const HostLevels& base) {
  HostLevels levels = !hostPath.empty() && hostPath[0] == '/' ? HostLevels{} : base;
  // Step's result is dropped, so ".." at the root stays there: "/../a" gives "a".
  core::ForEachLevel(hostPath, IsHostSeparator, [&](std::string_view level) { Step(levels, std::string(level)); });
  return levels;
}

std::string HostPathOf(const HostLevels& levels) {
  if (levels.empty()) return "/";
  std::string path;
  for (const std::string& level : levels) path += "/" + level;
  return path;
}

HostLevels ParentOf(HostLevels levels) {
  if (!levels.empty()) levels.pop_back();
  return levels;
}

std::string DosPathOf(const HostLevels& levels) {
  std::string path = "C:";
  for (const std::string& level : levels) path += "\\" + DosTextOf(level);
  return levels.empty() ? "C:\\" : path;
}

std::string DosTextOf(std::string_view utf8) {
  if (core::IsPlainAscii(utf8)) return std::string(utf8);
  std::string text;
  std::string one;
  size_t i = 0;
  while (i < utf8.size()) {
    // Bytes of the form 10xxxxxx continue a character, so "é" (C3 A9) is converted as one two-byte
    // piece and yields at most one "?".
    size_t end = i + 1;
    while (end < utf8.size() && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) ++end;
    text += core::Utf8ToCp437(utf8.substr(i, end - i), one) && one.size() == 1 ? one : "?";
    i = end;
  }
  return text;
}

}  // namespace machine

