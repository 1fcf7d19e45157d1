// A fresh directory (under /tmp unless told) for one test, benchmark or
// fuzz target, removed with all it holds (even what was made read-only in
// it).
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/files.h"

namespace jox_test {

class ScratchDirectory {
 public:
  // `prefix` names the directory, <parent>/<prefix>-XXXXXX, so a leftover
  // says whose it is. Throws std::runtime_error when none can be made.
  explicit ScratchDirectory(std::string_view prefix = "jox-test", std::string_view parent = "/tmp") {
    std::string pattern = std::string(parent) + "/" + std::string(prefix) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory like " + pattern);
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      if (it->is_directory(ignored)) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, ignored);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The host path of the directory, or of `name` inside it.
  const std::string& Path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  // The directory as DOS names it: "C:\tmp\jox-test-..."
  std::string DosPath() const {
    std::string dos = "C:" + path_;
    for (char& c : dos)
      if (c == '/') c = '\\';
    return dos;
  }

  void Put(const std::string& name, std::string_view bytes) const { WriteFileBytes(Path(name), bytes); }
  std::string Get(const std::string& name) const { return ReadFileBytes(Path(name)); }

 private:
  std::string path_;
};

}  // namespace jox_test
