// jox-pak's file system for a fuzzed run: the host's, as its tests forward
// it, but a call that would create or change a file outside the run's
// directory, or a name below an open directory that is more than one level,
// stops the process at once.
#pragma once
#include <string>

#include "jox_pak/pak_files.h"

namespace jox_fuzz {

class ConfinedPakFiles final : public jox_test::ForwardingFiles {
 public:
  explicit ConfinedPakFiles(std::string root) : root_(std::move(root)) {}

  int OpenReadWrite(const std::string& path, int& fd) override;
  int CreateTemporary(const std::string& directory, int& fd) override;
  int Publish(int fd, const std::string& path) override;
  int OpenDirectoryAt(int directory, const std::string& name, int& fd) override;
  int MakeDirectoryAt(int directory, const std::string& name) override;
  int CreateFileAt(int directory, const std::string& name, int& fd) override;
  int RemoveAt(int directory, const std::string& name) override;

 private:
  void CheckPath(const std::string& path, const char* call) const;
  static void CheckLevel(const std::string& name, const char* call);

  std::string root_;
};

}  // namespace jox_fuzz
