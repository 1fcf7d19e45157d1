// Every verb that writes a pack, failed at each of its file calls in turn
// and stopped by a loss of power after each of them: the pack is always the
// old one or the new one, every entry byte for byte, and a new pack has its
// name only once it is complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "support/crashing_file_system.h"
#include "support/failing_file_system.h"
#include "pak_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Scenario {
  const char* name;
  std::vector<std::string> arguments;  // "@" stands for the scratch directory
  std::string target;                  // the pack that is written
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// The records and data a pack file holds, for comparing states.
std::optional<PackState> StateIn(const std::string& file) {
  const auto records = LoadRecords(file);
  if (!records) return std::nullopt;
  PackState state{*records, {}};
  for (const PackRecord& record : *records) {
    if (record.offset < 0 || record.size < 0 || static_cast<size_t>(record.offset) + record.size > file.size())
      return std::nullopt;
    state.data.push_back(file.substr(static_cast<size_t>(record.offset), static_cast<size_t>(record.size)));
  }
  return state;
}

class EditFailures : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    old_ = {{"maps/e1m1.bsp", std::string(5000, 'b')}, {"sound/a.wav", std::string(300, 'w')}, {"gfx/c.lmp", "lmp"}};
    // Larger than what create and add gather through their buffer, so that
    // both ways a file goes into a pack meet every failure.
    dir_.Put("new.bin", std::string(70'000, 'n'));
    dir_.Put("c.lmp", "a new picture");
    fs::create_directories(dir_.Path("tree/sub"));
    dir_.Put("tree/a.cfg", "config");
    dir_.Put("tree/sub/b.dat", std::string(3000, 'd'));
    // A zip-based pack of the old entries, for convert to read.
    dir_.Put("zip.pak", BuildPack(old_));
    auto files = host_files::MakePosixFileSystem();
    EXPECT_EQ(jox_test::RunVerb(*files, {"convert", dir_.Path("zip.pak"), dir_.Path("in.zip")}).code, paklib::ExitCode::Ok);
  }

  // The scenario's command line with the scratch directory put in.
  std::vector<std::string> Arguments() const {
    std::vector<std::string> arguments;
    for (std::string argument : GetParam().arguments) {
      if (const size_t at = argument.find('@'); at != std::string::npos) argument.replace(at, 1, dir_.Path());
      arguments.push_back(argument);
    }
    return arguments;
  }

  void PutOldPack() const {
    dir_.Put("t.pak", BuildPack(old_));
    std::error_code ignored;
    fs::remove(dir_.Path("out.pak"), ignored);
  }

  // What the target holds when the verb runs through.
  std::optional<std::string> NewTarget() {
    PutOldPack();
    auto files = host_files::MakePosixFileSystem();
    const auto run = jox_test::RunVerb(*files, Arguments());
    EXPECT_EQ(run.code, paklib::ExitCode::Ok) << run.failure;
    return jox_test::ReadFileBytes(dir_.Path(GetParam().target));
  }

  // The target's state after a failure or crash: nothing (a new pack not
  // yet there), the old pack or the new one, in records and data.
  void ExpectOldOrNew(const std::string& finalBytes, const std::string& when) {
    const std::string target = dir_.Path(GetParam().target);
    const bool targetIsOld = GetParam().target == "t.pak";
    if (!targetIsOld || GetParam().arguments[0] == "rebuild") {
      EXPECT_EQ(jox_test::ReadFileBytes(dir_.Path("t.pak")), BuildPack(old_)) << when << ": the pack read from changed";
    }
    if (!fs::exists(target)) {
      EXPECT_FALSE(targetIsOld) << when << ": the pack is gone";
      return;
    }
    const std::string bytes = jox_test::ReadFileBytes(target);
    if (!targetIsOld || GetParam().arguments[0] == "rebuild") {
      // A new file is either absent, or complete and durable.
      if (targetIsOld && bytes == BuildPack(old_)) return;
      EXPECT_EQ(bytes, finalBytes) << when;
      return;
    }
    const auto state = StateIn(bytes);
    ASSERT_TRUE(state) << when << ": the pack does not load";
    const auto newState = StateIn(finalBytes);
    const PackState oldState = StateOf(old_);
    const bool isOld = state->records == oldState.records && state->data == oldState.data;
    const bool isNew = state->records == newState->records && state->data == newState->data;
    EXPECT_TRUE(isOld || isNew) << when << ": a mix of old and new";
  }

  jox_test::ScratchDirectory dir_;
  std::vector<TestEntry> old_;
};

TEST_P(EditFailures, AFailedCallLeavesTheOldPackOrTheNew) {
  const std::optional<std::string> finalBytes = NewTarget();
  ASSERT_TRUE(finalBytes);
  size_t failures = 0;
  for (size_t n = 1;; ++n) {
    PutOldPack();
    jox_test::FailingFileSystem files(host_files::MakePosixFileSystem(), jox_test::DiskSyncs::Skipped);
    files.FailAnyCall(n);
    const auto run = jox_test::RunVerb(files, Arguments());
    if (!files.Failed()) break;
    ++failures;
    // Closing a file that was only read loses nothing; every other failure
    // is reported.
    if (files.FailedCall() != jox_test::Call::Close) {
      EXPECT_NE(run.code, paklib::ExitCode::Ok) << "call " << n << " failed and the verb said nothing";
    }
    ExpectOldOrNew(*finalBytes, "call " + std::to_string(n) + " failed");
  }
  EXPECT_GT(failures, 5u);
}

TEST_P(EditFailures, ACrashAtAnyCallLeavesTheOldPackOrTheNew) {
  const std::optional<std::string> finalBytes = NewTarget();
  ASSERT_TRUE(finalBytes);
  size_t crashes = 0;
  for (size_t n = 1;; ++n) {
    PutOldPack();
    jox_test::CrashingFileSystem files;
    files.CrashAfter(n);
    jox_test::RunVerb(files, Arguments());
    if (!files.Crashed()) break;
    ++crashes;
    for (const jox_test::CrashOutcome& outcome : files.Outcomes()) {
      files.Restore(outcome);
      ExpectOldOrNew(*finalBytes, "crash after call " + std::to_string(n) + ", " + jox_test::Describe(outcome));
    }
  }
  EXPECT_GT(crashes, 5u);
}

// Numbers the calls, and notes the first that writes a header's placement
// fields (bytes 4-11) in place.
class HeaderWatch final : public jox_test::ForwardingFileSystem {
 public:
  HeaderWatch() : ForwardingFileSystem(host_files::MakePosixFileSystem(), jox_test::DiskSyncs::Skipped) {}
  size_t firstHeaderWrite = SIZE_MAX;

  int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) override {
    if (position == 4 && count == 8 && firstHeaderWrite == SIZE_MAX) firstHeaderWrite = calls_ + 1;
    return ForwardingFileSystem::WriteAt(fd, buffer, count, position, done);
  }

 protected:
  int Before(jox_test::Call) override {
    ++calls_;
    return 0;
  }

 private:
  size_t calls_ = 0;
};

// A failure after the commit point (the header write that puts the new
// directory in force, or the rename that gives a new pack its name) says
// that the change was made, with its own exit code; one before it leaves
// the old pack at its old length, so the room it took is free again.
TEST_P(EditFailures, AFailureSaysWhetherTheChangeWasMadeAndOneBeforeItGivesTheRoomBack) {
  const std::optional<std::string> finalBytes = NewTarget();
  ASSERT_TRUE(finalBytes);
  const std::string oldPack = BuildPack(old_);
  const bool inPlace = GetParam().target == "t.pak" && GetParam().arguments[0] != "rebuild";
  // The number of the call that first writes the pack's header in place.
  PutOldPack();
  HeaderWatch watch;
  jox_test::RunVerb(watch, Arguments());
  size_t afterCommit = 0;
  for (size_t n = 1;; ++n) {
    PutOldPack();
    jox_test::FailingFileSystem files(host_files::MakePosixFileSystem(), jox_test::DiskSyncs::Skipped);
    files.FailAnyCall(n, ENOSPC);
    const auto run = jox_test::RunVerb(files, Arguments());
    if (!files.Failed()) break;
    const std::string when = "call " + std::to_string(n) + " failed: " + run.failure;
    const std::string target = jox_test::ReadFileBytes(dir_.Path(GetParam().target));
    const auto records = LoadRecords(target);
    if (run.code == paklib::ExitCode::AfterCommit) {
      ++afterCommit;
      EXPECT_NE(run.failure.find("the change was made"), std::string::npos) << when;
      ASSERT_TRUE(records) << when;
      EXPECT_EQ(*records, *LoadRecords(*finalBytes)) << when;
      continue;
    }
    EXPECT_EQ(run.failure.find("the change was made"), std::string::npos) << when;
    if (!inPlace || files.FailedCall() == jox_test::Call::Close) continue;
    // Still the old pack; failed before its header was touched, as long as
    // it was.
    ASSERT_TRUE(records) << when;
    EXPECT_EQ(*records, *LoadRecords(oldPack)) << when;
    if (n < watch.firstHeaderWrite) {
      EXPECT_EQ(target.size(), oldPack.size()) << when;
    }
  }
  EXPECT_GT(afterCommit, 0u);
}

// Where the file system has no nameless files, the named stand-in is gone
// after a failure as after success.
TEST_P(EditFailures, WithoutNamelessFilesNothingIsLeftBehind) {
  const std::optional<std::string> finalBytes = NewTarget();
  ASSERT_TRUE(finalBytes);
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) found.insert(entry.path().filename().string());
    return found;
  };
  PutOldPack();
  const std::set<std::string> before = names();
  for (size_t n = 1;; ++n) {
    PutOldPack();
    jox_test::FailingFileSystem files(host_files::MakePosixFileSystem(false), jox_test::DiskSyncs::Skipped);
    files.FailAnyCall(n);
    jox_test::RunVerb(files, Arguments());
    if (files.Failed()) ExpectOldOrNew(*finalBytes, "call " + std::to_string(n) + " failed");
    std::set<std::string> after = names();
    after.erase("out.pak");
    EXPECT_EQ(after, before) << "call " << n << " failed";
    if (!files.Failed()) {
      EXPECT_EQ(jox_test::ReadFileBytes(dir_.Path(GetParam().target)), *finalBytes);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Verbs, EditFailures,
    ::testing::Values(Scenario{"AddANewEntry", {"add", "@/t.pak", "-C", "@", "new.bin"}, "t.pak"},
                      Scenario{"AddReplacing", {"add", "@/t.pak", "@/c.lmp", "--as", "gfx/c.lmp"}, "t.pak"},
                      Scenario{"AddAFolder", {"add", "@/t.pak", "-C", "@", "tree"}, "t.pak"},
                      Scenario{"Remove", {"remove", "@/t.pak", "sound/a.wav"}, "t.pak"},
                      Scenario{"Rename", {"rename", "@/t.pak", "gfx/c.lmp", "gfx/d.lmp"}, "t.pak"},
                      Scenario{"RebuildInPlace", {"rebuild", "@/t.pak"}, "t.pak"},
                      Scenario{"RebuildToANewFile", {"rebuild", "@/t.pak", "@/out.pak"}, "out.pak"},
                      Scenario{"Create", {"create", "@/out.pak", "-C", "@", "tree", "new.bin"}, "out.pak"},
                      Scenario{"ConvertAZip", {"convert", "@/in.zip", "@/out.pak"}, "out.pak"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
