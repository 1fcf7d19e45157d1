// A program test with a pack in its scratch directory, opened and loaded as
// start-up does (or as start-up leaves it for the commands), and views of the
// scratch directory.
#pragma once
#include <filesystem>
#include <set>
#include <string>

#include "load_directory_fixture.h"
#include "pack/entry_types.h"
#include "platform/files.h"

class LoadedPackTest : public LoadDirectoryTest {
 protected:
  // Loads as start-up does, with this key script; the load must succeed.
  void Load(const std::string& bytes, const std::string& keys = "", const std::string& name = "test.pak") {
    ASSERT_EQ(LoadDirectoryTest::Load(bytes, keys, name).exitCode, -1);
  }

  // Loads and classifies as start-up leaves the pack for the main screen and
  // its commands: existing files open read only from here on.
  void LoadPack(const std::string& bytes, const std::string& keys, const std::string& name = "test.pak") {
    Load(bytes, keys, name);
    ASSERT_EQ(Run([] {
                ClassifyEntries();
                FileOpenMode = platform::kReadOnly;
              }).exitCode,
              -1);
  }

  // Every path below the scratch directory's `below`, relative to it; links
  // are listed, never followed.
  std::set<std::string> Tree(const std::string& below = "") const {
    std::set<std::string> paths;
    List(Path(below), "", paths);
    return paths;
  }

  // The DOS current directory.
  std::string Current() {
    std::string path;
    EXPECT_EQ(Run([&] { path = platform::CurrentDirectory(); }).exitCode, -1);
    return path;
  }

  static void List(const std::filesystem::path& dir, const std::string& prefix, std::set<std::string>& paths) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      const std::string name = prefix + e.path().filename().string();
      paths.insert(name);
      if (!e.is_symlink() && e.is_directory()) List(e.path(), name + "/", paths);
    }
  }

  // A name field holding exactly these bytes (zero bytes included), padded.
  static void SetName(uint16_t entry, const std::string& bytes) {
    Directory.entries[entry].name = {};
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 56)),
              Directory.entries[entry].name.begin());
  }
};
