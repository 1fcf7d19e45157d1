// The host file system for a fuzzed run: reads go anywhere (the program
// reads its own executable), but a call that would create, change or remove
// anything outside the run's directory stops the process at once, so that a
// name that escapes extraction is a finding and not a stray file.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "machine/dos_host_calls.h"

namespace jox_fuzz {

class ConfinedFileSystem final : public machine::ForwardingFileSystem {
 public:
  // `root`: an absolute host directory; everything written stays below it.
  explicit ConfinedFileSystem(std::string root);

  int Open(const std::string& path, machine::HostOpen how, int& fd) override;
  int MakeDirectory(const std::string& path) override;
  // Names below a held-open directory: checked by that directory's path.
  int OpenBelow(int at, const std::vector<std::string>& levels, machine::HostOpen how, int& fd,
                machine::HostFileInfo& info) override;
  int MakeDirectoryBelow(int at, const std::vector<std::string>& levels) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;

 protected:
  int Before(machine::HostCall) override { return 0; }

 private:
  void Check(const std::string& path, const char* call) const;

  std::string root_;
};

}  // namespace jox_fuzz
