// A rebuild of a pack that another tool wrote, with the real program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "pack_check.h"
#include "program_fixture.h"
#include "run_jox.h"
#include "support/files.h"
#include "support/pack_builder.h"

namespace {

using RebuildSharedData = ProgramTest;


struct Entry {
  std::string name;
  std::string data;
};

// Every record's name and data, read straight from the file.
std::vector<Entry> EntriesOf(const std::string& pack) {
  std::vector<Entry> entries;
  // The header holds the directory offset at byte 4 and its length at byte 8. Dividing by 64
  // ignores a trailing partial record.
  const size_t dirOffset = static_cast<size_t>(GetLe32(pack, 4));
  const size_t count = static_cast<size_t>(GetLe32(pack, 8)) / 64;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = dirOffset + 64 * i;
    // A name of 56 characters fills its field without a zero byte, so the search for the end must
    // stop at 56.
    const std::string name(pack.c_str() + at, strnlen(pack.c_str() + at, 56));
    // The data offset is at byte 56 of the record and the size at 60. substr throws for an offset
    // past the end of the file and shortens a size that runs over it.
    entries.push_back({name, pack.substr(static_cast<size_t>(GetLe32(pack, at + 56)), static_cast<size_t>(GetLe32(pack, at + 60)))});
  }
  return entries;
}

}  // namespace

// Works out the expected result from the original file alone, runs the real program on a scratch
// copy, and then reads the new pack back without the program's own loader.
TEST_F(RebuildSharedData, QuakespasmPakRebuildsIntoACompactCopyWithEveryEntry) {
  const std::filesystem::path source = std::filesystem::path(JOX_SHARED_DATA) / "quakespasm.pak";
  const std::string original = jox_test::ReadFileBytes(source);
  WriteHostFile("quakespasm.pak", original);

  const std::vector<Entry> entries = EntriesOf(original);
  size_t trueSize = 12 + 64 * entries.size();
  // Entries sharing data are counted in full for each record, because the rebuild writes them
  // separately.
  for (const Entry& e : entries) trueSize += e.data.size();
  // A pack that is compact already brings the gain question first.
  const bool compact = trueSize == original.size() && static_cast<size_t>(GetLe32(original, 4)) + 64 * entries.size() == original.size();
  const JoxRun run = RunJoxBinary(dir_, "quakespasm.pak",
                                  std::string(compact ? "F7 y" : "F7") + " +10 y \"new.pak\" Enter +10 x Esc");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(ReadHostFile("quakespasm.pak"), original);

  const std::string rebuilt = ReadHostFile("new.pak");
  EXPECT_EQ(rebuilt.size(), trueSize);
  const std::vector<Entry> copied = EntriesOf(rebuilt);
  ASSERT_EQ(copied.size(), entries.size());
  size_t position = 12;
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(copied[i].name, entries[i].name);
    // A plain comparison keeps a failure from printing whole binary entries.
    EXPECT_TRUE(copied[i].data == entries[i].data) << entries[i].name;
    // Data must follow in record order without gaps: the first entry at 12, the next at 12 plus
    // the first one's size, and the directory where the last one ends.
    EXPECT_EQ(static_cast<size_t>(GetLe32(rebuilt, static_cast<size_t>(GetLe32(rebuilt, 4)) + 64 * i + 56)), position);
    position += entries[i].data.size();
  }
  EXPECT_EQ(static_cast<size_t>(GetLe32(rebuilt, 4)), position);

  // The copy opens in the program, which finds it compact.
  const JoxRun again = RunJoxBinary(dir_, "new.pak", "F7 n Esc");
  EXPECT_EQ(again.exitCode, 0) << again.out;
  ASSERT_FALSE(again.screens.empty());
  bool asked = false;
  for (const Snapshot& s : again.screens)
    for (const std::string& row : s.rows) asked |= row.find("would not give any advantage") != std::string::npos;
  EXPECT_TRUE(asked);
}
