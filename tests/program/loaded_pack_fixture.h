// A program test with a pack in its scratch directory, opened and loaded as
// start-up does.
#pragma once
#include <filesystem>
#include <set>
#include <string>

#include "platform/files.h"

#include "pack/pack_directory.h"
#include "program_fixture.h"

class LoadedPackTest : public ProgramTest {
 protected:
  // Writes bytes as test.pak, boots with that argument and key script, and
  // loads the directory.
  void Load(const std::string& bytes, const std::string& keys = "") {
    WriteHostFile("test.pak", bytes);
    Boot({"test.pak"}, keys);
    Directory = PackDirectory{};
    ASSERT_EQ(Run([] {
                OpenPack();
                LoadDirectory();
              }).exitCode,
              -1);
  }

  // Every path below the scratch directory's `below`, relative to it.
  std::set<std::string> Tree(const std::string& below = "") const {
    std::set<std::string> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Path(below)))
      paths.insert(std::filesystem::relative(e.path(), Path(below)).string());
    return paths;
  }

  // The DOS current directory.
  std::string Current() {
    std::string path;
    EXPECT_EQ(Run([&] { path = platform::CurrentDirectory(); }).exitCode, -1);
    return path;
  }

  // A name field holding exactly these bytes (zero bytes included), padded.
  static void SetName(uint16_t entry, const std::string& bytes) {
    Directory.entries[entry].name = {};
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 56)),
              Directory.entries[entry].name.begin());
  }
};
