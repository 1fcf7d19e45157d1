// The mount's pack, driven in this process: what it shows, how its changes
// reach the pack file, what it refuses, and that a failure or a loss of
// power at any host call leaves the pack as one of its commits made it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>

#include "pack_driver.h"
#include "paklib/failure.h"
#include "paklib/open_file.h"
#include "paklib/pack_contents.h"
#include "support/crashing_file_system.h"
#include "support/failing_file_system.h"
#include "support/pack_builder.h"
#include "support/scratch_directory.h"

namespace {

using jox_test::DirectoryLast;
using jox_test::PackDriver;
using jox_test::PackFiles;

struct Mounted {
  Mounted(host_files::FileSystem& files, const std::string& path)
      : pack(paklib::OpenFile::ForChanging(files, path), false, [this](const std::string& line) { said.push_back(line); }),
        driver(pack) {}
  std::vector<std::string> said;
  pack_mount::MountedPack pack;
  PackDriver driver;
};

PackFiles FilesOf(const std::vector<TestEntry>& entries) {
  PackFiles files;
  for (const TestEntry& entry : entries) files.emplace_back(entry.name, entry.data);
  return files;
}

TEST(MountedPack, ShowsEveryPathOnceAndNamesTheRest) {
  jox_test::ScratchDirectory dir;
  dir.Put("t.pak", BuildPack({{"maps/e1m1.bsp", "map"},
                              {"maps\\e1m2.bsp", "map2"},
                              {"maps/e1m1.bsp", "later"},
                              {"a//b", "empty level"},
                              {"dir/", "trailing"},
                              {"../up", "leaves"},
                              {"maps", "a file that is a folder"},
                              {"x.cfg", "cfg"}}));
  auto files = host_files::MakePosixFileSystem();
  Mounted m(*files, dir.Path("t.pak"));
  EXPECT_EQ(m.driver.Get("maps/e1m1.bsp"), "map");
  EXPECT_EQ(m.driver.Get("maps/e1m2.bsp"), "map2");
  EXPECT_EQ(m.driver.Get("x.cfg"), "cfg");
  EXPECT_EQ(m.pack.Tree().Get(pack_mount::kRootNode).children.size(), 2u);
  ASSERT_EQ(m.said.size(), 5u);
  for (const char* entry : {"entry 3 ", "entry 4 ", "entry 5 ", "entry 6 ", "entry 7 "})
    EXPECT_NE(std::string(m.said[0] + m.said[1] + m.said[2] + m.said[3] + m.said[4]).find(entry), std::string::npos) << entry;
  EXPECT_NE(m.said[0].find("later entry of the name of entry 1"), std::string::npos) << m.said[0];
  // A change keeps every entry it does not show where and as it was.
  const std::string before = dir.Get("t.pak");
  ASSERT_EQ(m.driver.Put("new.txt", {"new"}), 0);
  m.pack.Finish();
  const auto after = jox_test::FilesIn(dir.Get("t.pak"));
  ASSERT_TRUE(after);
  PackFiles expected = *jox_test::FilesIn(before);
  expected.emplace_back("new.txt", "new");
  EXPECT_EQ(*after, expected);
}

TEST(MountedPack, ChangesReachThePackAsInPlaceChanges) {
  jox_test::ScratchDirectory dir;
  const std::vector<TestEntry> old = {{"a.cfg", "bind x jump"}, {"sound/b.wav", std::string(4000, 'w')}, {"c.txt", "c"}};
  dir.Put("t.pak", BuildPack(old));
  auto files = host_files::MakePosixFileSystem();
  Mounted m(*files, dir.Path("t.pak"));
  ASSERT_EQ(m.driver.Patch("a.cfg", 5, "y"), 0);
  EXPECT_EQ(jox_test::FilesIn(dir.Get("t.pak"))->at(0).second, "bind y jump");
  // An editor's save: a new file renamed over the old one.
  ASSERT_EQ(m.driver.Put("c.txt~", {"new ", "c"}), 0);
  ASSERT_EQ(m.driver.Rename("c.txt~", "c.txt"), 0);
  ASSERT_EQ(m.driver.MakeFolder("maps"), 0);
  ASSERT_EQ(m.driver.Put("maps/big.bsp", {std::string(3 << 20, 'm'), std::string(1000, 'n')}), 0);
  ASSERT_EQ(m.driver.Resize("sound/b.wav", 10), 0);
  ASSERT_EQ(m.driver.Patch("sound/b.wav", 20, "z"), 0);
  EXPECT_TRUE(DirectoryLast(dir.Get("t.pak")));
  m.pack.Finish();
  const std::string bytes = dir.Get("t.pak");
  const PackFiles expected = {{"a.cfg", "bind y jump"},
                              {"sound/b.wav", std::string(10, 'w') + std::string(10, '\0') + "z"},
                              {"c.txt", "new c"},
                              {"maps/big.bsp", std::string(3 << 20, 'm') + std::string(1000, 'n')}};
  EXPECT_EQ(jox_test::FilesIn(bytes), expected);
  EXPECT_TRUE(DirectoryLast(bytes));
}

// Two files written at once, in turns, each closed while the other is still
// being written: each commit takes only the closed file's bytes, and no
// write of one lands in the other.
TEST(MountedPack, FilesWrittenAtOnceKeepTheirOwnBytes) {
  jox_test::ScratchDirectory dir;
  dir.Put("t.pak", BuildPack({{"old.bin", std::string(5000, 'o')}}));
  auto files = host_files::MakePosixFileSystem();
  Mounted m(*files, dir.Path("t.pak"));
  pack_mount::NodeId a = 0, b = 0;
  ASSERT_EQ(m.pack.Create(pack_mount::kRootNode, "a.bin", a), 0);
  ASSERT_EQ(m.pack.Create(pack_mount::kRootNode, "b.bin", b), 0);
  ASSERT_EQ(m.pack.Open(a, true, false), 0);
  ASSERT_EQ(m.pack.Open(b, true, false), 0);
  std::string wantA, wantB;
  for (int round = 0; round < 6; ++round) {
    const std::string pieceA((700 << 10) + static_cast<size_t>(round), static_cast<char>('a' + round));
    const std::string pieceB((900 << 10) + static_cast<size_t>(round), static_cast<char>('A' + round));
    ASSERT_EQ(m.pack.Write(a, pieceA.data(), pieceA.size(), wantA.size()), 0);
    wantA += pieceA;
    ASSERT_EQ(m.pack.Write(b, pieceB.data(), pieceB.size(), wantB.size()), 0);
    wantB += pieceB;
    if (round == 2) {
      ASSERT_EQ(m.pack.Flush(a), 0);
      const auto held = jox_test::FilesIn(dir.Get("t.pak"));
      ASSERT_TRUE(held);
      ASSERT_EQ(held->size(), 2u);
      EXPECT_EQ((*held)[1].second, wantA);
      EXPECT_TRUE(DirectoryLast(dir.Get("t.pak")));
    }
  }
  ASSERT_EQ(m.pack.Flush(a), 0);
  ASSERT_EQ(m.pack.Flush(b), 0);
  m.pack.Release(a);
  m.pack.Release(b);
  m.pack.Finish();
  const PackFiles expected = {{"old.bin", std::string(5000, 'o')}, {"a.bin", wantA}, {"b.bin", wantB}};
  EXPECT_EQ(jox_test::FilesIn(dir.Get("t.pak")), expected);
}

// Many small files, each closed in turn, commit as many directories: the
// pack's unreferenced bytes stay bounded and the unmount cuts them.
TEST(MountedPack, ManyCommitsLeaveLittleDeadSpace) {
  jox_test::ScratchDirectory dir;
  dir.Put("t.pak", BuildPack({{"first", "1"}}));
  auto files = host_files::MakePosixFileSystem();
  Mounted m(*files, dir.Path("t.pak"));
  uint64_t data = 1;
  for (int i = 0; i < 600; ++i) {
    const std::string name = "f" + std::to_string(i);
    ASSERT_EQ(m.driver.Put(name, {std::string(100 + static_cast<size_t>(i), 'd')}), 0);
    data += 100 + static_cast<uint64_t>(i);
  }
  const uint64_t directory = 64 * 601;
  EXPECT_LT(dir.Get("t.pak").size(), 12 + data + 8 * directory + (2u << 20));
  m.pack.Finish();
  const std::string bytes = dir.Get("t.pak");
  EXPECT_EQ(jox_test::FilesIn(bytes)->size(), 601u);
  EXPECT_LE(bytes.size(), 12 + data + directory + directory / 3);
  EXPECT_TRUE(DirectoryLast(bytes));
}

TEST(MountedPack, CompactsWhenMoreThanAQuarterIsDead) {
  jox_test::ScratchDirectory dir;
  dir.Put("t.pak", BuildPack({{"big.bsp", std::string(100000, 'b')}, {"small.cfg", "s"}}));
  auto files = host_files::MakePosixFileSystem();
  {
    Mounted m(*files, dir.Path("t.pak"));
    ASSERT_EQ(m.driver.Unlink("big.bsp"), 0);
    m.pack.Finish();
  }
  EXPECT_EQ(dir.Get("t.pak"), BuildPack({{"small.cfg", "s"}}));
}

TEST(MountedPack, RefusesWhatThePackCannotHold) {
  jox_test::ScratchDirectory dir;
  dir.Put("t.pak", BuildPack({{"a.cfg", "a"}}));
  const std::string before = dir.Get("t.pak");
  auto files = host_files::MakePosixFileSystem();
  Mounted m(*files, dir.Path("t.pak"));
  const std::string longest(55, 'n');
  struct Case {
    std::string path;
    int error;
  };
  for (const Case& c : std::vector<Case>{{std::string(56, 'n'), ENAMETOOLONG},
                                         {"caf\xC3\xA9\xE2\x82\xAC", EILSEQ},
                                         {"back\\slash", EINVAL},
                                         {"c:", EINVAL}}) {
    pack_mount::NodeId made = 0;
    EXPECT_EQ(m.pack.Create(pack_mount::kRootNode, c.path, made), c.error) << c.path;
    EXPECT_EQ(m.pack.MakeFolder(pack_mount::kRootNode, c.path, made), c.error) << c.path;
  }
  EXPECT_EQ(m.driver.Put(longest, {"x"}), 0);
  // CP437 names and UTF-8 paths are one another through the one table.
  ASSERT_EQ(m.driver.Put("caf\xC3\xA9.txt", {"x"}), 0);
  // A folder's new name must leave every name below it short enough.
  ASSERT_EQ(m.driver.MakeFolder("d"), 0);
  ASSERT_EQ(m.driver.Put("d/" + std::string(50, 'f'), {"x"}), 0);
  EXPECT_EQ(m.driver.Rename("d", "dddddd"), ENAMETOOLONG);
  pack_mount::NodeId id = m.driver.Find("a.cfg");
  EXPECT_EQ(m.pack.Write(id, "x", 1, (uint64_t{1} << 31) - 1), EFBIG);
  EXPECT_EQ(m.pack.Resize(id, uint64_t{1} << 31), EFBIG);
  EXPECT_FALSE(m.said.empty());
  m.pack.Finish();
  EXPECT_EQ(jox_test::FilesIn(dir.Get("t.pak"))->at(2).first, "caf\x82.txt");
}

// A pack near the format's 2 GiB (its big entry sparse): the write that
// would pass the limit fails, and what was written before it commits.
TEST(MountedPack, AFileGrownToTheFormatsLimitKeepsWhatFits) {
  jox_test::ScratchDirectory dir;
  const int64_t big = int64_t{core::kFieldLimit} - (3 << 20);
  {
    const std::string header = Header("PACK", 12 + big, 64), record = Record("big.bin", 12, big);
    const int fd = ::open(dir.Path("t.pak").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, header.data(), header.size(), 0), 12);
    ASSERT_EQ(::pwrite(fd, record.data(), record.size(), 12 + big), 64);
    ::close(fd);
  }
  auto files = host_files::MakePosixFileSystem();
  std::string written;
  {
    Mounted m(*files, dir.Path("t.pak"));
    pack_mount::NodeId made = 0;
    ASSERT_EQ(m.pack.Create(pack_mount::kRootNode, "new.bin", made), 0);
    ASSERT_EQ(m.pack.Open(made, true, false), 0);
    int error = 0;
    for (char c = 'a'; error == 0 && c <= 'z'; ++c) {
      const std::string piece(256 << 10, c);
      error = m.pack.Write(made, piece.data(), piece.size(), written.size());
      if (error == 0) written += piece;
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_GE(written.size(), size_t{2} << 20);
    EXPECT_EQ(m.pack.Flush(made), 0);
    m.pack.Release(made);
    m.pack.Finish();
  }
  Mounted again(*files, dir.Path("t.pak"));
  EXPECT_EQ(again.driver.Get("new.bin"), written);
}

// A full disk fails the write that meets it, and the pack stays as it was.
TEST(MountedPack, AFullDiskFailsTheWriteAndChangesNothing) {
  jox_test::ScratchDirectory dir;
  const std::vector<TestEntry> old = {{"a.cfg", "a"}, {"b.wav", std::string(2000, 'w')}};
  dir.Put("t.pak", BuildPack(old));
  jox_test::FailingFileSystem files(host_files::MakePosixFileSystem(), jox_test::DiskSyncs::Skipped);
  Mounted m(files, dir.Path("t.pak"));
  files.FailCall(jox_test::Call::WriteAt, 1, ENOSPC);
  pack_mount::NodeId made = 0;
  ASSERT_EQ(m.pack.Create(pack_mount::kRootNode, "new.bin", made), 0);
  ASSERT_EQ(m.pack.Open(made, true, false), 0);
  EXPECT_EQ(m.pack.Write(made, "data", 4, 0), ENOSPC);
  EXPECT_EQ(dir.Get("t.pak"), BuildPack(old));
  // The file was made all the same, as on any file system.
  EXPECT_EQ(m.pack.Flush(made), 0);
  m.pack.Release(made);
  PackFiles expected = FilesOf(old);
  expected.emplace_back("new.bin", "");
  EXPECT_EQ(jox_test::FilesIn(dir.Get("t.pak")), expected);
}

// A removal or a rename whose commit fails (a full disk) did not happen:
// the caller is told so, the live view stays as it was, and a later commit
// (the unmount's) does not make it after all.
TEST(MountedPack, AChangeWhoseCommitFailsIsUndone) {
  const std::vector<TestEntry> old = {{"a.cfg", "a"}, {"b.cfg", "b"}, {"maps/m.bsp", "map"}};
  struct Case {
    std::string what;
    std::function<int(PackDriver&)> change;
  };
  const std::vector<Case> cases = {
      {"unlink", [](PackDriver& d) { return d.Unlink("a.cfg"); }},
      {"rename over", [](PackDriver& d) { return d.Rename("a.cfg", "b.cfg"); }},
      {"rename a folder", [](PackDriver& d) { return d.Rename("maps", "levels"); }},
  };
  for (const Case& c : cases) {
    jox_test::ScratchDirectory dir;
    dir.Put("t.pak", BuildPack(old));
    jox_test::FailingFileSystem files(host_files::MakePosixFileSystem(), jox_test::DiskSyncs::Skipped);
    Mounted m(files, dir.Path("t.pak"));
    files.FailCall(jox_test::Call::WriteAt, 1, ENOSPC);
    EXPECT_EQ(c.change(m.driver), ENOSPC) << c.what;
    for (const TestEntry& entry : old) EXPECT_EQ(m.driver.Get(entry.name), entry.data) << c.what << ": " << entry.name;
    EXPECT_EQ(m.driver.Find("levels"), 0u) << c.what;
    m.pack.Finish();
    EXPECT_EQ(jox_test::FilesIn(dir.Get("t.pak")), FilesOf(old)) << c.what;
  }
}

// One run of the kinds of change the mount makes, from the pack of Old(),
// stopped at the first call that fails as a careful script stops.
void Script(Mounted& m) {
  PackDriver& d = m.driver;
  const std::vector<std::function<int()>> steps = {
      [&] { return d.Put("maps/new.bsp", {std::string(700, 'n'), std::string(600, 'm')}); },
      [&] { return d.Patch("a.cfg", 2, "XY"); },
      [&] { return d.Put(".a.cfg.swp", {"saved by an editor"}); },
      [&] { return d.Rename(".a.cfg.swp", "a.cfg"); },
      [&] { return d.MakeFolder("empty"); },
      [&] { return d.RemoveFolder("empty"); },
      [&] { return d.Resize("maps/new.bsp", 100); },
      [&] { return d.Unlink("sound/big.wav"); },
  };
  for (const auto& step : steps)
    if (step() != 0) return;
  m.pack.Finish();
}

std::vector<TestEntry> Old() {
  return {{"a.cfg", "bind k +jump"}, {"sound/big.wav", std::string(3000, 'w')}, {"maps/e1m1.bsp", "map"}};
}

// Calls `synced` after each sync and each publish: where a commit may end.
class SyncWatchingFileSystem final : public jox_test::ForwardingFileSystem {
 public:
  explicit SyncWatchingFileSystem(std::function<void()> synced)
      : ForwardingFileSystem(host_files::MakePosixFileSystem(), jox_test::DiskSyncs::Skipped), synced_(std::move(synced)) {}
  int Sync(int fd) override {
    const int error = ForwardingFileSystem::Sync(fd);
    synced_();
    return error;
  }
  int Publish(int fd, const std::string& path) override {
    const int error = ForwardingFileSystem::Publish(fd, path);
    synced_();
    return error;
  }

 private:
  std::function<void()> synced_;
};

// The pack states the script's commits pass through.
std::set<PackFiles> CommitStates(const jox_test::ScratchDirectory& dir) {
  std::set<PackFiles> states{FilesOf(Old())};
  dir.Put("t.pak", BuildPack(Old()));
  SyncWatchingFileSystem files([&] {
    if (const auto state = jox_test::FilesIn(dir.Get("t.pak"))) states.insert(*state);
  });
  Mounted m(files, dir.Path("t.pak"));
  Script(m);
  return states;
}

TEST(MountedPack, ACrashAtAnyCallLeavesAStateACommitMade) {
  jox_test::ScratchDirectory dir;
  const std::set<PackFiles> states = CommitStates(dir);
  EXPECT_GE(states.size(), 6u);
  size_t crashes = 0;
  for (size_t n = 1;; ++n) {
    dir.Put("t.pak", BuildPack(Old()));
    jox_test::CrashingFileSystem files;
    files.CrashAfter(n);
    try {
      Mounted m(files, dir.Path("t.pak"));
      Script(m);
    } catch (const paklib::Failure&) {
    }
    if (!files.Crashed()) break;
    ++crashes;
    for (const jox_test::CrashOutcome& outcome : files.Outcomes()) {
      files.Restore(outcome);
      const std::string bytes = dir.Get("t.pak");
      const auto state = jox_test::FilesIn(bytes);
      const std::string when = "crash after call " + std::to_string(n) + ", " + jox_test::Describe(outcome);
      ASSERT_TRUE(state) << when << ": the pack does not load";
      EXPECT_TRUE(states.count(*state)) << when << ": a state no commit made";
      EXPECT_TRUE(DirectoryLast(bytes)) << when;
    }
  }
  EXPECT_GT(crashes, 20u);
}

// A failed call is reported to the caller, who goes on or stops: each entry
// is then as some commit left it, or holds what the writes before the
// failure wrote (a file closed after a failed write keeps those bytes, as
// on any file system).
TEST(MountedPack, AFailedCallLeavesEachEntryAsACommitOrTheWritesMadeIt) {
  jox_test::ScratchDirectory dir;
  std::map<std::string, std::set<std::string>> values;
  for (const PackFiles& state : CommitStates(dir))
    for (const auto& [name, data] : state) values[name].insert(data);
  const auto written = [&](const std::string& name, const std::string& data) {
    for (const std::string& value : values[name])
      if (value.compare(0, data.size(), data) == 0) return true;
    return false;
  };
  size_t failures = 0;
  for (size_t n = 1;; ++n) {
    dir.Put("t.pak", BuildPack(Old()));
    jox_test::FailingFileSystem files(host_files::MakePosixFileSystem(), jox_test::DiskSyncs::Skipped);
    files.FailAnyCall(n);
    try {
      Mounted m(files, dir.Path("t.pak"));
      Script(m);
    } catch (const paklib::Failure&) {
    }
    if (!files.Failed()) break;
    ++failures;
    const std::string bytes = dir.Get("t.pak");
    const auto state = jox_test::FilesIn(bytes);
    ASSERT_TRUE(state) << "call " << n << " failed: the pack does not load";
    EXPECT_TRUE(DirectoryLast(bytes)) << "call " << n << " failed";
    for (const auto& [name, data] : *state)
      EXPECT_TRUE(written(name, data)) << "call " << n << " failed: " << name << " holds bytes nobody wrote";
  }
  EXPECT_GT(failures, 20u);
}

}  // namespace
