// Whatever stops an in-place edit part-way, the pack loads afterwards with
// every entry it held and either the old directory or the complete new one.
#include <gtest/gtest.h>

#include <functional>

#include "commands/insert_file.h"
#include "commands/remove_entry.h"
#include "commands/rename_entry.h"
#include "edit_fixture.h"
#include "support/crashing_file_system.h"
#include "support/failing_file_system.h"

namespace {

// The commands count entries from 1, so RemoveEntry(2) means sound/hit.wav, which is index 1 here.
const std::vector<TestEntry> kEntries = {
    {"maps/e1m1.bsp", std::string(3000, 'm')}, {"sound/hit.wav", "RIFF...."}, {"gfx/pal.lmp", "lmp!"}};

std::string SourceData() {
  std::string s(2 * 2048 + 904, '\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 13 + 1);
  return s;
}

// One edit to be interrupted: the command, the keys that answer its prompts, and the two pack
// states that are acceptable afterwards.
struct Edit {
  std::string what;
  std::string keys;
  std::function<void()> run;
  PackState before;
  PackState after;
  std::string finalFile;  // the file a successful run leaves
};

std::vector<Edit> Edits() {
  std::vector<Edit> edits;
  std::vector<TestEntry> inserted = kEntries;
  inserted.push_back({"sound/new.wav", SourceData()});
  edits.push_back({"insert", "\"source.bin\" Enter \"sound/new.wav\" Enter", InsertFile, StateOf(kEntries),
                   StateOf(inserted), BuildPack(inserted)});

  PackState removed = StateOf(kEntries);
  removed.records.erase(removed.records.begin() + 1);
  removed.data.erase(removed.data.begin() + 1);
  std::string removedFile = BuildPack(kEntries);
  const size_t dirOffset = static_cast<size_t>(GetLe32(removedFile, 4));
  // Removal takes out the second 64-byte directory record and nothing else: the entry's data stays
  // in the file. The directory length at offset 8 drops from 3 * 64 = 192 to 128.
  removedFile.erase(dirOffset + 64, 64);
  PutLe32(removedFile, 8, 128);
  edits.push_back({"remove", "+50 y", [] { RemoveEntry(2); }, StateOf(kEntries), removed, removedFile});

  PackState renamed = StateOf(kEntries);
  renamed.records[0].name = NameField("maps/start.bsp");
  std::string renamedFile = BuildPack(kEntries);
  // Only the 56-byte name field at the start of the first record changes. The directory offset
  // found above still holds, as both files are built from the same entries.
  renamedFile.replace(dirOffset, 56, NameField("maps/start.bsp"));
  edits.push_back({"rename", "\"maps/start.bsp\" Enter", [] { RenameEntry(1); }, StateOf(kEntries), renamed,
                   renamedFile});
  return edits;
}

class EditFailureTest : public EditTest {
 protected:
  // Called in each round, so an edit starts from the untouched pack and not from what the previous
  // round left.
  void Start(const Edit& edit, std::shared_ptr<host_files::FileSystem> host) {
    WriteHostFile("source.bin", SourceData());
    hostFiles_ = std::move(host);
    LoadPack(BuildPack(kEntries), edit.keys);
  }
};

}  // namespace

TEST_F(EditFailureTest, FailingEveryHostCallInTurnLeavesTheOldOrTheNewPack) {
  for (const Edit& edit : Edits()) {
    size_t oldSeen = 0, newSeen = 0;
    // Call n fails in round n, and the loop ends with the first round in which nothing failed,
    // when the edit made fewer than n calls. Each host call of the edit has then failed once.
    for (size_t n = 1;; ++n) {
      auto host = std::make_shared<jox_test::FailingFileSystem>();
      Start(edit, host);
      // Armed only after Start, so that the failure hits the edit and not the loading of the pack.
      host->FailAnyCall(n);
      const Ended end = Run(edit.run);
      // Read before PowerOff, so it tells of the edit alone.
      const bool failed = host->Failed();
      PowerOff();
      const std::string state = WhichState(Pack(), edit.before, edit.after);
      ASSERT_TRUE(state == "old" || state == "new") << edit.what << ", call " << n << " failed: " << state;
      (state == "old" ? oldSeen : newSeen)++;
      if (!failed) {
        // An exit code of -1 means that the command returned without ending the program.
        EXPECT_EQ(end.exitCode, -1) << edit.what;
        EXPECT_EQ(Pack(), edit.finalFile) << edit.what;
        break;
      }
      EXPECT_NE(end.exitCode, -1) << edit.what << ", call " << n << ": a failure must end the program";
    }
    // Guards against a loop that proves nothing: early failures must leave the old pack and late
    // ones the new. The final successful round counts as one new, so more than one needs a failed
    // round that left the new pack as well.
    EXPECT_GT(oldSeen, 5u) << edit.what;
    EXPECT_GT(newSeen, 1u) << edit.what;
  }
}

TEST_F(EditFailureTest, ACrashAfterEveryHostCallLeavesTheOldOrTheNewDirectoryNeverAMix) {
  for (const Edit& edit : Edits()) {
    size_t oldSeen = 0, newSeen = 0;
    for (size_t n = 1;; ++n) {
      auto host = std::make_shared<jox_test::CrashingFileSystem>();
      Start(edit, host);
      host->CrashAfter(n);
      Run(edit.run);
      const bool crashed = host->Crashed();
      PowerOff();
      // Whatever the crash model lets the disk keep of the late changes.
      for (const jox_test::CrashOutcome& outcome : host->Outcomes()) {
        // One crash can leave several possible disks, so the pack is put into each and judged
        // again. The counters therefore count outcomes, not rounds.
        host->Restore(outcome);
        const std::string state = WhichState(Pack(), edit.before, edit.after);
        ASSERT_TRUE(state == "old" || state == "new") << edit.what << ", crash after call " << n << ", "
                                                      << jox_test::Describe(outcome) << ": " << state;
        (state == "old" ? oldSeen : newSeen)++;
      }
      // The edit finished before call n, so this is the last round.
      if (!crashed) {
        // Only what was committed survives: the whole result must have been.
        host->Restore();
        EXPECT_EQ(Pack(), edit.finalFile) << edit.what;
        break;
      }
    }
    EXPECT_GT(oldSeen, 5u) << edit.what;
    EXPECT_GT(newSeen, 0u) << edit.what;
  }
}
