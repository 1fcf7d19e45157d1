// kill -9 of the mount's process at each system call that changes the pack
// file, in turn, while a script edits the mounted pack: every entry is then
// old or new, whole, and the pack loads with its directory behind all data.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "mount_fixture.h"
#include "pack_driver.h"
#include "support/syscall_kills.h"

namespace {

using jox_test::PackFiles;
using jox_test::RealMount;

std::vector<TestEntry> Old() {
  return {{"maps/e1m1.bsp", std::string(20000, 'm')}, {"default.cfg", "bind k +jump\n"}, {"progs/player.mdl", "model"}};
}

// Each file is written by one open, its writes and one close (cp): a
// shell's redirection closes its first descriptor once, which commits the
// emptied file, a state of its own.
constexpr char kScript[] =
    "cp x.txt m/new1.txt && cp new.cfg m/default.cfg && mv m/new1.txt m/moved.txt && rm m/progs/player.mdl && "
    "cp big.bin m/big.bin";

// The server under strace (`inject`: its fault injection, or none), the
// script run against it, then the mount ended whatever happened.
void RunScript(const RealMount& m, const std::string& trace, const std::string& script = kScript) {
  m.Shell("(strace -f -qq " + trace + " " + jox_test::kJoxPak + " mount -f p.pak m >/dev/null 2>server.err &) ; " +
          "for i in $(seq 200); do mountpoint -q m && break; sleep 0.02; done; " + script + " ; " + jox_test::kJoxPak +
          " unmount m || { sleep 0.1; fusermount3 -u m || umount -l m; }");
}

TEST(MountKills, AKillAtAnyChangeOfThePackLeavesEachEntryOldOrNew) {
  if (!jox_test::StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  RealMount m(Old());
  m.Shell("head -c 300000 /dev/urandom > big.bin && printf x > x.txt && printf 'bind k +moveup\\n' > new.cfg");
  RunScript(m, "-o trace.log");
  const auto final = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(final);
  std::map<std::string, std::set<std::string>> allowed;
  for (const TestEntry& entry : Old()) allowed[entry.name].insert(entry.data);
  for (const auto& [name, data] : *final) allowed[name].insert(data);
  allowed["new1.txt"].insert("x");
  ASSERT_EQ(allowed["big.bin"].size(), 1u);
  // The calls that change the pack file, by kind, in one complete run.
  // The pack's descriptor is the one its read-write open returned.
  std::ifstream log(m.Path("trace.log"));
  const std::regex opened("openat\\(.*p\\.pak\", O_RDWR.*= ([0-9]+)$");
  std::regex call;
  std::map<std::string, int> counts;
  bool found = false;
  for (std::string line; std::getline(log, line);) {
    std::smatch match;
    if (!found && std::regex_search(line, match, opened)) {
      call = std::regex(R"(^\d+\s+(pwrite64|fdatasync|ftruncate|copy_file_range)\()" + match[1].str() + "[,)]");
      found = true;
    } else if (found && std::regex_search(line, match, call)) {
      ++counts[match[1]];
    }
  }
  ASSERT_GT(counts["pwrite64"], 3) << m.Dir().Get("server.err");
  ASSERT_GT(counts["fdatasync"], 3);
  int killed = 0;
  for (const auto& [kind, count] : counts) {
    for (int n = 1; n <= count; ++n) {
      m.Dir().Put("p.pak", BuildPack(Old()));
      RunScript(m, "-o /dev/null -e inject=" + kind + ":signal=KILL:when=" + std::to_string(n));
      const std::string when = "killed at " + kind + " " + std::to_string(n);
      const std::string bytes = m.Pack();
      const auto files = jox_test::FilesIn(bytes);
      ASSERT_TRUE(files) << when << ": the pack does not load";
      if (*files != *final) ++killed;
      for (const auto& [name, data] : *files)
        EXPECT_TRUE(allowed[name].count(data)) << when << ": " << name << " is neither old nor new";
    }
  }
  EXPECT_GT(killed, 3);
}

// Removing most of the pack makes the unmount compact it into a new file
// that takes the pack's name: a kill at any call of that leaves the pack
// as the removal committed it, or compacted, and at most one work file.
TEST(MountKills, AKillWhileTheUnmountCompactsLeavesThePackWhole) {
  if (!jox_test::StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  // The removed entry's bytes lie in front of the others: dead space that
  // only a compact copy gives back.
  std::vector<TestEntry> entries = {{"big.bin", std::string(300000, 'b')}};
  for (const TestEntry& entry : Old()) entries.push_back(entry);
  RealMount m(entries);
  const std::string script = "rm m/big.bin";
  RunScript(m, "-o trace.log", script);
  const std::string compacted = m.Pack();
  ASSERT_EQ(compacted, BuildPack(Old())) << m.Dir().Get("server.err");
  std::ifstream log(m.Path("trace.log"));
  const std::regex call(R"(^\d+\s+(pwrite64|fdatasync|fsync|ftruncate|copy_file_range|linkat|rename|renameat2)\()");
  std::map<std::string, int> counts;
  for (std::string line; std::getline(log, line);) {
    std::smatch match;
    if (std::regex_search(line, match, call)) ++counts[match[1]];
  }
  ASSERT_GT(counts["copy_file_range"], 0);
  ASSERT_GT(counts["linkat"] + counts["rename"] + counts["renameat2"], 0);
  for (const auto& [kind, count] : counts) {
    for (int n = 1; n <= count; ++n) {
      m.Dir().Put("p.pak", BuildPack(entries));
      RunScript(m, "-o /dev/null -e inject=" + kind + ":signal=KILL:when=" + std::to_string(n), script);
      const std::string when = "killed at " + kind + " " + std::to_string(n);
      const auto files = jox_test::FilesIn(m.Pack());
      ASSERT_TRUE(files) << when << ": the pack does not load";
      PackFiles old;
      for (const TestEntry& entry : Old()) old.emplace_back(entry.name, entry.data);
      PackFiles all = {{"big.bin", entries.front().data}};
      all.insert(all.end(), old.begin(), old.end());
      EXPECT_TRUE(*files == old || *files == all) << when;
      EXPECT_LE(std::stoi(m.Shell("ls -A | grep -c '^\\.jox-pak' || true").out), 1) << when;
      m.Shell("rm -f .jox-pak*");
    }
  }
}

}  // namespace
