// The host file system for a fuzzed run of either program: reads go
// anywhere (the full-screen program reads its own executable), but a call
// that would create, change or remove anything outside the run's directory,
// or a name below an open directory whose level is not one plain name,
// stops the process at once, so that a name that escapes extraction is a
// finding and not a stray file.
#pragma once
#include <string>

#include "support/forwarding_file_system.h"

namespace jox_fuzz {

class ConfinedFileSystem final : public jox_test::ForwardingFileSystem {
 public:
  // `root`: an absolute host directory; everything written stays below it.
  explicit ConfinedFileSystem(std::string root);

  int Open(const std::string& path, host_files::OpenMode how, int& fd) override;
  int CreateTemporary(const std::string& directory, int& fd) override;
  int Publish(int fd, const std::string& path) override;
  int MakeDirectory(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  // Names below a held-open directory: checked level by level, and by that
  // directory's path.
  int OpenBelow(int at, const host_files::Levels& levels, host_files::OpenMode how, int& fd,
                host_files::FileInfo& info) override;
  int OpenDirectoryBelow(int at, const host_files::Levels& levels, int& fd) override;
  int MakeDirectoryBelow(int at, const host_files::Levels& levels) override;
  int RemoveBelow(int at, const host_files::Levels& levels) override;
  int CreateReplacementBelow(int at, const host_files::Levels& levels, int& fd, host_files::FileInfo& info) override;

 private:
  void Check(const std::string& path, const char* call) const;
  void CheckBelow(int at, const host_files::Levels& levels, const char* call) const;

  std::string root_;
};

}  // namespace jox_fuzz
