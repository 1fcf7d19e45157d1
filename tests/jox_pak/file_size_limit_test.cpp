// A file-size limit (ulimit -f) is a write error like a full disk: jox-pak
// says so and exits 4, leaving the pack as it was, instead of being ended
// by SIGXFSZ part-way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pak_fixture.h"

namespace {

struct Limited {
  const char* name;
  std::string arguments;
};

void PrintTo(const Limited& limited, std::ostream* out) { *out << limited.name; }

class FileSizeLimit : public ::testing::TestWithParam<Limited> {};

TEST_P(FileSizeLimit, IsAWriteErrorAndLeavesThePackAsItWas) {
  jox_test::ScratchDirectory dir;
  const std::string pack = BuildPack({{"a.txt", "a"}, {"b.txt", std::string(3000, 'b')}});
  dir.Put("t.pak", pack);
  dir.Put("big.bin", std::string(512 << 10, 'n'));
  // Blocks of 512 bytes to dash, of 1024 to bash: under 64 KiB either way.
  const jox_test::ShellRun run = jox_test::RunShell("cd " + jox_test::ShellQuote(dir.Path()) + " && ulimit -f 64 && " +
                                                    jox_test::kJoxPak + " " + GetParam().arguments + " 2>&1");
  EXPECT_EQ(run.exitCode, 4) << run.out;
  EXPECT_NE(run.out.find("File too large"), std::string::npos) << run.out;
  EXPECT_EQ(dir.Get("t.pak").size(), pack.size());
  EXPECT_TRUE(dir.Get("t.pak") == pack);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("new.pak")));
}

INSTANTIATE_TEST_SUITE_P(Verbs, FileSizeLimit,
                         ::testing::Values(Limited{"AddInPlace", "add t.pak big.bin"},
                                           Limited{"CreateANewPack", "create new.pak big.bin"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
