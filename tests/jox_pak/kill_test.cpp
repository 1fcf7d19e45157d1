// kill -9 while add and rebuild work on a pack: the pack is the old one or
// the new one, every entry byte for byte, and no file is left behind but
// the one no program can avoid (see LeftBehind).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "pak_fixture.h"

namespace {

namespace fs = std::filesystem;

// Starts jox-pak with these arguments in dir and kills it after `delay`;
// false when it had ended by then.
bool KilledDuring(const std::string& dir, const std::vector<std::string>& arguments, std::chrono::microseconds delay) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(jox_test::kJoxPak.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status);
}

// What is wrong with the files beside the pack after a kill, or "". A new
// pack is linked to a work name and then renamed over the pack; no system
// call does both, so a kill between the two leaves that name. One such
// file is allowed when it is the whole new pack with the old pack still in
// place: the next run that names a new pack there removes it, so kills
// never leave two.
std::string LeftBehind(const std::string& dir, const std::string& packState, const std::string& newPack) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    if (name != "t.pak" && name != "big.bin") others.push_back(name);
  }
  if (others.empty()) return "";
  if (others.size() == 1 && others[0].starts_with(".jox-pak-") && packState == "old" &&
      jox_test::ReadFileBytes(dir + "/" + others[0]) == newPack)
    return "";
  std::string names;
  for (const std::string& name : others) names += " " + name;
  return "left behind:" + names;
}

struct KillCase {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KillDuringAChange : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillDuringAChange, LeavesTheOldPackOrTheNew) {
  jox_test::ScratchDirectory dir;
  const std::vector<TestEntry> old = {{"a.bsp", std::string(3 << 20, 'a')}, {"b.wav", std::string(1 << 20, 'b')}};
  dir.Put("big.bin", std::string(24 << 20, 'n'));
  dir.Put("t.pak", BuildPack(old));
  std::string arguments;
  for (const std::string& argument : GetParam().arguments) arguments += " " + argument;
  ASSERT_EQ(jox_test::RunPak(dir.Path(), arguments).exitCode, 0);
  const std::string finalPack = jox_test::ReadFileBytes(dir.Path("t.pak"));
  const auto finalRecords = LoadRecords(finalPack);
  ASSERT_TRUE(finalRecords);
  PackState after{*finalRecords, {}};
  for (const PackRecord& record : *finalRecords)
    after.data.push_back(finalPack.substr(static_cast<size_t>(record.offset), static_cast<size_t>(record.size)));
  int killed = 0;
  for (const int micros : {0, 300, 1000, 3000, 10000, 30000, 60000, 100000, 200000}) {
    dir.Put("t.pak", BuildPack(old));
    killed += KilledDuring(dir.Path(), GetParam().arguments, std::chrono::microseconds(micros)) ? 1 : 0;
    const std::string state = WhichState(jox_test::ReadFileBytes(dir.Path("t.pak")), StateOf(old), after);
    EXPECT_TRUE(state == "old" || state == "new") << "killed after " << micros << " us: " << state;
    EXPECT_EQ(LeftBehind(dir.Path(), state, finalPack), "") << "killed after " << micros << " us";
  }
  EXPECT_GT(killed, 0);
  dir.Put("t.pak", BuildPack(old));
  ASSERT_EQ(jox_test::RunPak(dir.Path(), arguments).exitCode, 0);
  EXPECT_EQ(LeftBehind(dir.Path(), "new", finalPack), "");
}

INSTANTIATE_TEST_SUITE_P(Verbs, KillDuringAChange,
                         ::testing::Values(KillCase{"Add", {"add", "t.pak", "big.bin"}},
                                           KillCase{"RebuildInPlace", {"rebuild", "t.pak"}},
                                           KillCase{"RemoveInPlace", {"remove", "t.pak", "a.bsp"}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
