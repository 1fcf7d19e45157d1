// Packs made by other tools: every one in the shared data folder is listed,
// checked and extracted byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "pak_fixture.h"

namespace {

using jox_test::RunPak;
namespace fs = std::filesystem;

TEST(RealPacks, ListedCheckedAndExtractedByteForByte) {
  size_t packs = 0;
  for (const auto& file : fs::directory_iterator(JOX_SHARED_DATA)) {
    if (file.path().extension() != ".pak") continue;
    ++packs;
    const std::string path = file.path().string();
    const std::string bytes = jox_test::ReadFileBytes(path);
    const auto records = LoadRecords(bytes);
    // Stops here if the directory cannot be read, since the loop below dereferences records.
    ASSERT_TRUE(records) << path;
    // A fresh directory for this pack: extract without -C writes into the current one.
    jox_test::ScratchDirectory dir;
    auto run = RunPak(dir.Path(), "check " + ShellQuote(path));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    run = RunPak(dir.Path(), "list --json " + ShellQuote(path));
    // The JSON has an opening line, one line per entry and a closing line, so 3 entries give 5
    // newlines.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), static_cast<long>(records->size()) + 2) << run.out;
    run = RunPak(dir.Path(), "extract " + ShellQuote(path));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const PackRecord& record : *records) {
      // The name ends at its first zero byte; a name that fills its field has none, and substr
      // then keeps it whole.
      const std::string name = record.name.substr(0, record.name.find('\0'));
      EXPECT_EQ(dir.Get(name), bytes.substr(static_cast<size_t>(record.offset), static_cast<size_t>(record.size))) << name;
      EXPECT_EQ(RunPak(dir.Path(), "cat " + ShellQuote(path) + " " + ShellQuote(name)).out, dir.Get(name)) << name;
    }
  }
  // Without a .pak file in the folder the loop would check nothing and still pass.
  EXPECT_GT(packs, 0u);
}

}  // namespace
