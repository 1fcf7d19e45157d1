// Reads ../shared/data: a pack that another tool wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "pack_check.h"
#include "program_fixture.h"
#include "run_jox.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {


class QuakespasmExtract : public ProgramTest {};

}  // namespace

// Drives the complete program by keys, then reads the pack's directory independently and compares
// it with the files written.
TEST_F(QuakespasmExtract, EveryEntryComesOutAsThePackHoldsIt) {
  const std::string pack = jox_test::ReadFileBytes(std::string(JOX_SHARED_DATA) + "/quakespasm.pak");
  ASSERT_FALSE(pack.empty());
  WriteHostFile("quakespasm.pak", pack);
  fs::create_directory(Path("out"));
  const JoxRun run = RunJoxBinary(dir_, "quakespasm.pak", "F2 y 'out' Enter y Enter Esc");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const uint32_t dirOffset = GetLeU32(pack, 4), dirLength = GetLeU32(pack, 8);
  // Whole records only, so the loop below never reads a partial one.
  ASSERT_EQ(dirLength % 64, 0u);
  std::set<std::string> names;
  for (uint32_t at = dirOffset; at < dirOffset + dirLength; at += 64) {
    // c_str cuts the name at the first zero byte of its 56-byte field.
    const std::string name = pack.substr(at, 56).c_str();
    names.insert(name);
    const std::string expected = pack.substr(GetLeU32(pack, at + 56), GetLeU32(pack, at + 60));
    EXPECT_EQ(ReadHostFile("out/" + name), expected) << name;
  }
  // A set drops repeats, so this needs eight different names.
  EXPECT_EQ(names.size(), 8u);
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(Path("out")))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), Path("out")).string());
  // Equality in both directions: no entry is absent and no extra file was written.
  EXPECT_EQ(files, names);
  EXPECT_EQ(ReadHostFile("quakespasm.pak"), pack);
}
