// Extraction when a host call fails: small entries are written from pieces
// of the pack read ahead, larger ones by kernel copies; whichever call
// fails, the verb says so, and a run that says it succeeded wrote every
// entry byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_files/posix_file_system.h"
#include "pak_fixture.h"
#include "support/failing_file_system.h"
#include "support/pack_builder.h"

namespace {

namespace fs = std::filesystem;

std::vector<TestEntry> Entries() {
  std::vector<TestEntry> entries;
  for (int i = 0; i < 40; ++i)
    entries.push_back({(i % 2 ? "a/" : "b/c/") + std::to_string(i) + ".dat", std::string(1 + i * 7, char('a' + i % 26))});
  entries.push_back({"empty.dat", ""});
  // Past the read-ahead's largest read, and one just at it.
  entries.push_back({"a/big.dat", std::string(70'000, 'B')});
  entries.push_back({"a/edge.dat", std::string(64 * 1024, 'E')});
  entries.push_back({"last.dat", "the end"});
  return entries;
}

void ExpectWritten(const std::string& out, const std::vector<TestEntry>& entries, const std::string& when) {
  for (const TestEntry& entry : entries)
    EXPECT_EQ(jox_test::ReadFileBytes(out + "/" + entry.name), entry.data) << when << ": " << entry.name;
}

TEST(ExtractFailures, EveryFailedCallIsReportedAndAReportedSuccessWroteEveryByte) {
  jox_test::ScratchDirectory dir("jox-pak-extract-failures");
  const std::vector<TestEntry> entries = Entries();
  dir.Put("t.pak", BuildPack(entries));
  for (size_t n = 1;; ++n) {
    const std::string out = dir.Path("out" + std::to_string(n));
    fs::create_directories(out);
    jox_test::FailingFileSystem files(host_files::MakePosixFileSystem(), jox_test::DiskSyncs::Skipped);
    files.FailAnyCall(n);
    const auto run = jox_test::RunVerb(files, {"extract", dir.Path("t.pak"), "-C", out});
    const std::string when = "call " + std::to_string(n);
    if (!files.Failed()) {
      ASSERT_EQ(run.code, paklib::ExitCode::Ok) << run.failure;
      ExpectWritten(out, entries, when);
      break;
    }
    // A directory's handle is closed quietly at the end; every other
    // failure ends the verb in words.
    if (run.code == paklib::ExitCode::Ok) {
      EXPECT_EQ(files.FailedCall(), jox_test::Call::Close) << when;
      ExpectWritten(out, entries, when);
    } else {
      EXPECT_FALSE(run.failure.empty()) << when;
    }
    fs::remove_all(out);
  }
}

}  // namespace
