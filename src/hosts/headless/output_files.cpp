/*
 * Checks the paths of the snapshot and audio files against what is already on disk, and throws
 * rather than let an output replace something else. CheckOne judges each path by itself, then
 * CheckOutputFiles compares the two. The files are only looked at and read here, so the check has
 * to run before the outputs are opened for writing.
 */
#include "hosts/headless/output_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/shown_name.h"

namespace hosts {
namespace {

// False for an empty path or a failed stat, which callers treat as no file there. stat follows
// symbolic links, so a link is judged by its target.
bool Identify(const std::string& path, struct stat& info) { return !path.empty() && stat(path.c_str(), &info) == 0; }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string Quoted(const OutputFile& f) { return std::string(f.variable) + " '" + core::ShownName(f.path) + "'"; }

// Whether the file starts as an output of this kind does.
bool StartsAsOutput(const std::string& path, OutputKind kind) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A file that cannot be read does not count as an earlier output, so CheckOne refuses it.
  if (file == nullptr) return false;
  char head[12] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  const std::string start(head, got);
  if (kind == OutputKind::Snapshots) return start.rfind("=== screen ", 0) == 0;
  // A WAV file has "RIFF" in bytes 0 to 3 and "WAVE" in bytes 8 to 11; the size between them
  // varies and is not compared.
  return got == sizeof head && start.compare(0, 4, "RIFF") == 0 && start.compare(8, 4, "WAVE") == 0;
}

void CheckOne(const OutputFile& f, const std::string& pack) {
  struct stat info {};
  if (!Identify(f.path, info)) return;  // a new file
  struct stat packInfo {};
  std::string packPath = pack;
  std::replace(packPath.begin(), packPath.end(), '\\', '/');  // DOS separators
  // Tested before the file's contents, so that the message names the pack as the reason.
  if (Identify(packPath, packInfo) && SameFile(info, packInfo))
    throw std::invalid_argument(Quoted(f) + " names the pack; it would be overwritten: name another file");
  if (S_ISDIR(info.st_mode)) throw std::invalid_argument(Quoted(f) + " is a directory: name a file");
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return;  // a stream, or nothing to lose
  if (!StartsAsOutput(f.path, f.kind))
    throw std::invalid_argument(Quoted(f) + " is an existing file that JOX did not write (it does not start as " +
                                (f.kind == OutputKind::Snapshots ? "\"=== screen \"" : "a WAV file") +
                                "); it is left alone: name a new file or remove it first");
}

}  // namespace

void CheckOutputFiles(const OutputFile& screen, const OutputFile& audio, const std::string& pack) {
  CheckOne(screen, pack);
  CheckOne(audio, pack);
  if (screen.path.empty() || audio.path.empty()) return;
  struct stat a {}, b {};
  const bool bothExist = Identify(screen.path, a) && Identify(audio.path, b);
  // Equal paths are caught even when the file does not exist yet; device and inode catch two
  // spellings or links of an existing one. Something that is not a regular file, such as a
  // terminal, may be shared under two names.
  if (screen.path == audio.path || (bothExist && SameFile(a, b) && S_ISREG(a.st_mode)))
    throw std::invalid_argument(std::string(screen.variable) + " and " + audio.variable + " name the same file '" +
                                core::ShownName(screen.path) + "': name two files");
}

}  // namespace hosts
