// Random scripts of the mount's changes (fixed seeds), checked against a
// model of the files: after every commit the pack holds exactly each file's
// committed bytes with its directory behind them, the live files read as
// written, and a crash at sampled calls leaves a state some commit made.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include "pack_driver.h"
#include "paklib/failure.h"
#include "paklib/open_file.h"
#include "support/crashing_file_system.h"
#include "support/failing_file_system.h"
#include "support/pack_builder.h"
#include "support/scratch_directory.h"

namespace {

using jox_test::DirectoryLast;
using pack_mount::NodeId;
using State = std::map<std::string, std::string>;

const std::vector<std::string> kPaths = {"a.cfg", "b c.txt", "d/e.bin", "d/f g", "caf\xC3\xA9", "h.wav"};

// The pack's spelling of a path (CP437).
std::string PackName(const std::string& path) { return path == "caf\xC3\xA9" ? "caf\x82" : path; }

struct Step {
  enum Kind { Put, Patch, Resize, Edit, Rename, Unlink, Folder, TwoAtOnce } kind;
  size_t path = 0, other = 0;
  uint64_t a = 0, b = 0;  // sizes and offsets, by kind
  uint32_t seed = 0;      // of the bytes written
  bool flag = false;
};

std::string Bytes(uint32_t seed, uint64_t count) {
  std::string bytes(count, '\0');
  std::minstd_rand random(seed + 1);
  for (char& c : bytes) c = static_cast<char>('!' + random() % 90);
  return bytes;
}

std::vector<Step> MakeScript(uint32_t seed, size_t steps, uint64_t largest) {
  std::mt19937 random(seed);
  const auto below = [&](uint64_t n) { return n == 0 ? 0 : random() % n; };
  // Mostly small, now and then past the room a file gets to grow in.
  const auto size = [&] {
    const uint64_t kind = below(10);
    return kind < 6 ? below(5000) : kind < 9 ? below(largest / 4) : largest / 2 + below(largest / 2);
  };
  std::vector<Step> script;
  for (size_t i = 0; i < steps; ++i) {
    Step step{static_cast<Step::Kind>(below(8)), below(kPaths.size()), below(kPaths.size()), size(), size(),
              static_cast<uint32_t>(random()), below(2) == 0};
    script.push_back(step);
  }
  return script;
}

// Runs a script on a mounted pack and on the model; stops at the first
// call that fails. `committed` gets the state the pack must hold: at each
// commit, and between the writes of a file not yet committed (which must
// not reach a byte the pack references).
class Runner {
 public:
  Runner(pack_mount::MountedPack& pack, State before, std::function<void(const State&)> committed)
      : pack_(pack), driver_(pack), committed_(std::move(committed)) {
    for (auto& [name, bytes] : before) files_[name] = {bytes, bytes};
  }

  // False once a call failed.
  bool Run(const Step& step) {
    const std::string& path = kPaths[step.path];
    const std::string& other = kPaths[step.other];
    File* file = files_.count(path) ? &files_[path] : nullptr;
    switch (step.kind) {
      case Step::Put: {
        const std::string bytes = Bytes(step.seed, step.a);
        if (!Ok(driver_.Put(path, {bytes.substr(0, bytes.size() / 2), bytes.substr(bytes.size() / 2)}))) return false;
        files_[path] = {bytes, bytes};
        return Committed();
      }
      case Step::Patch: {
        if (!file) return true;
        const uint64_t at = step.flag ? file->now.size() : step.b % (file->now.size() + 1);
        const std::string bytes = Bytes(step.seed, step.a % 70000);
        if (!Ok(driver_.Patch(path, at, bytes))) return false;
        Overwrite(file->now, at, bytes);
        file->committed = file->now;
        return Committed();
      }
      case Step::Resize: {
        if (!file) return true;
        if (!Ok(driver_.Resize(path, step.a))) return false;
        file->now.resize(step.a);
        file->committed = file->now;
        return Committed();
      }
      case Step::Edit:
        return file ? Edit(path, *file, step) : true;
      case Step::Rename: {
        if (!file || path == other) return true;
        if (!Ok(driver_.Rename(path, other))) return false;
        File moved = *file;
        files_.erase(path);
        files_[other] = moved;
        return Committed();
      }
      case Step::Unlink: {
        if (!file) return true;
        if (!Ok(driver_.Unlink(path))) return false;
        files_.erase(path);
        return Committed();
      }
      case Step::Folder: {
        if (!Ok(driver_.MakeFolder("empty")) || !Ok(driver_.RemoveFolder("empty"))) return false;
        return Committed();
      }
      case Step::TwoAtOnce:
        return file && files_.count(other) && path != other ? TwoAtOnce(path, other, step) : true;
    }
    return true;
  }

  // Checks every live file against the model.
  void CheckLive() {
    for (const auto& [path, file] : files_) ASSERT_TRUE(driver_.Get(path) == file.now) << path << " reads otherwise than written";
  }

  // Each file as written so far, committed or not.
  State Now() const {
    State state;
    for (const auto& [path, file] : files_) state[PackName(path)] = file.now;
    return state;
  }
  State Durable() const {
    State state;
    for (const auto& [path, file] : files_)
      if (file.committed) state[PackName(path)] = *file.committed;
    return state;
  }

 private:
  struct File {
    std::string now;
    std::optional<std::string> committed;
  };

  static void Overwrite(std::string& into, uint64_t at, const std::string& bytes) {
    if (into.size() < at + bytes.size()) into.resize(at + bytes.size());
    into.replace(at, bytes.size(), bytes);
  }

  bool Ok(int error) {
    failed_ = error != 0;
    return !failed_;
  }
  bool Committed() {
    committed_(Durable());
    return true;
  }

  // Several writes, appends and resizes in one open, with an fsync among
  // them now and then: what an archiver or a header-after-data writer does.
  bool Edit(const std::string& path, File& file, const Step& step) {
    const NodeId id = driver_.Find(path);
    if (!Ok(pack_.Open(id, true, false))) return false;
    std::mt19937 random(step.seed);
    for (int k = 0, n = 2 + static_cast<int>(random() % 4); k < n; ++k) {
      const auto kind = random() % 5;
      if (kind == 4) {
        const uint64_t size = random() % (file.now.size() + step.a + 1);
        if (!Ok(pack_.Resize(id, size))) return false;
        file.now.resize(size);
        Committed();
        continue;
      }
      const uint64_t at = kind == 0 ? file.now.size() : kind == 1 ? 0 : random() % (file.now.size() + 1);
      const std::string bytes = Bytes(static_cast<uint32_t>(random()), kind == 0 ? step.a : step.b % 9000);
      if (!Ok(pack_.Write(id, bytes.data(), bytes.size(), at))) return false;
      Overwrite(file.now, at, bytes);
      Committed();
      if (step.flag && k == 1) {
        if (!Ok(pack_.Flush(id))) return false;
        file.committed = file.now;
        Committed();
      }
    }
    const int flushed = pack_.Flush(id);
    pack_.Release(id);
    if (!Ok(flushed)) return false;
    file.committed = file.now;
    return Committed();
  }

  // Two files open at once, written in turns; the first is renamed over a
  // third name while its change is not yet committed.
  bool TwoAtOnce(const std::string& first, const std::string& second, const Step& step) {
    const NodeId one = driver_.Find(first), two = driver_.Find(second);
    if (!Ok(pack_.Open(one, true, false)) || !Ok(pack_.Open(two, true, false))) return false;
    for (int round = 0; round < 3; ++round) {
      for (const auto& [id, path] : {std::pair{one, &first}, std::pair{two, &second}}) {
        File& file = files_[*path];
        const std::string bytes = Bytes(step.seed + static_cast<uint32_t>(round), (step.a >> round) % 400000);
        if (!Ok(pack_.Write(id, bytes.data(), bytes.size(), file.now.size()))) return false;
        file.now += bytes;
        Committed();
      }
    }
    std::string renamed = first;
    if (step.flag) {
      for (const std::string& path : kPaths)
        if (path != first && path != second && !files_.count(path)) renamed = path;
      if (renamed != first) {
        if (!Ok(driver_.Rename(first, renamed))) return false;
        files_[renamed] = files_[first];
        files_.erase(first);
        Committed();
      }
    }
    for (const auto& [id, path] : {std::pair{one, &std::as_const(renamed)}, std::pair{two, &second}}) {
      const int flushed = pack_.Flush(id);
      pack_.Release(id);
      if (!Ok(flushed)) return false;
      files_[*path].committed = files_[*path].now;
      Committed();
    }
    return true;
  }

  pack_mount::MountedPack& pack_;
  jox_test::PackDriver driver_;
  std::function<void(const State&)> committed_;
  std::map<std::string, File> files_;
  bool failed_ = false;
};

// Where two states part, in words: a failure message of megabytes helps
// nobody.
std::string Difference(const std::optional<State>& got, const State& want) {
  if (!got) return "the pack does not load";
  std::string text;
  for (const auto& [name, bytes] : want)
    if (!got->count(name))
      text += " " + name + " missing;";
    else if (got->at(name) != bytes)
      text += " " + name + " holds " + std::to_string(got->at(name).size()) + " bytes, not the " +
              std::to_string(bytes.size()) + " written;";
  for (const auto& [name, bytes] : *got)
    if (!want.count(name)) text += " " + name + " should not be there;";
  return text;
}

std::optional<State> StateIn(const std::string& bytes) {
  const auto files = jox_test::FilesIn(bytes);
  if (!files) return std::nullopt;
  State state;
  for (const auto& [name, data] : *files) state[name] = data;
  return state;
}

const std::vector<TestEntry> kOld = {{"a.cfg", "bind k +jump"}, {"d/e.bin", std::string(3000, 'w')}, {"h.wav", "wav"}};

// The pack before a run: the layout this system writes, or the directory
// ahead of the data, as other tools write it.
std::string OldPack(uint32_t seed) { return seed % 2 == 0 ? BuildPack(kOld) : BuildPackDirectoryFirst(kOld); }

// Once a commit has switched the header, the directory lies behind the
// data, whatever the layout before.
bool DirectoryLastOnceChanged(const std::string& bytes, uint32_t seed) {
  return DirectoryLast(bytes) || bytes.compare(0, 12, OldPack(seed), 0, 12) == 0;
}

State OldState() {
  State state;
  for (const TestEntry& entry : kOld) state[entry.name] = entry.data;
  return state;
}

TEST(MountedPackRandom, EveryCommitHoldsWhatTheModelCommitted) {
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    jox_test::ScratchDirectory dir;
    dir.Put("t.pak", OldPack(seed));
    auto files = host_files::MakePosixFileSystem();
    pack_mount::MountedPack pack(paklib::OpenFile::ForChanging(*files, dir.Path("t.pak")), false, [](const std::string&) {});
    size_t step = 0;
    Runner runner(pack, OldState(), [&](const State& want) {
      const std::string bytes = dir.Get("t.pak");
      const auto got = StateIn(bytes);
      ASSERT_TRUE(got == want) << "seed " << seed << " step " << step << ":" << Difference(got, want);
      ASSERT_TRUE(DirectoryLastOnceChanged(bytes, seed)) << "seed " << seed << " step " << step;
    });
    for (const Step& s : MakeScript(seed, 60, 3u << 20)) {
      ASSERT_TRUE(runner.Run(s)) << "seed " << seed << " step " << step;
      runner.CheckLive();
      if (HasFatalFailure()) return;
      ++step;
    }
    pack.Finish();
    const std::string bytes = dir.Get("t.pak");
    const auto got = StateIn(bytes);
    EXPECT_TRUE(got == runner.Durable()) << "seed " << seed << " after the end:" << Difference(got, runner.Durable());
    EXPECT_TRUE(DirectoryLastOnceChanged(bytes, seed)) << "seed " << seed;
  }
}

TEST(MountedPackRandom, ACrashLeavesAStateACommitMade) {
  size_t crashes = 0;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    jox_test::ScratchDirectory dir;
    const std::vector<Step> script = MakeScript(seed, 14, 6000);
    std::set<State> states{OldState()};
    const auto run = [&](host_files::FileSystem& files) {
      try {
        pack_mount::MountedPack pack(paklib::OpenFile::ForChanging(files, dir.Path("t.pak")), false, [](const std::string&) {});
        Runner runner(pack, OldState(), [&](const State& want) { states.insert(want); });
        for (const Step& s : script)
          if (!runner.Run(s)) return;
        pack.Finish();
      } catch (const paklib::Failure&) {
      }
    };
    dir.Put("t.pak", OldPack(seed));
    run(*host_files::MakePosixFileSystem());
    const std::set<State> made = states;
    for (size_t n = 1 + seed % 3;; n += 3) {
      dir.Put("t.pak", OldPack(seed));
      jox_test::CrashingFileSystem files;
      files.CrashAfter(n);
      run(files);
      if (!files.Crashed()) break;
      ++crashes;
      for (const jox_test::CrashOutcome& outcome : files.Outcomes()) {
        files.Restore(outcome);
        const std::string bytes = dir.Get("t.pak");
        const auto state = StateIn(bytes);
        const std::string when = "seed " + std::to_string(seed) + ", crash after call " + std::to_string(n) + ", " +
                                 jox_test::Describe(outcome);
        ASSERT_TRUE(state) << when << ": the pack does not load";
        ASSERT_TRUE(made.count(*state)) << when << ": a state no commit made";
        ASSERT_TRUE(DirectoryLastOnceChanged(bytes, seed)) << when;
      }
    }
  }
  EXPECT_GT(crashes, 40u);
}

// A call that fails (EIO, or ENOSPC) at any point of a script, which
// then stops: after the end, every file the failed step did not touch is
// in the pack as written, and the pack loads with its directory last.
TEST(MountedPackRandom, AFailedCallHarmsNoOtherFile) {
  size_t failures = 0;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    const std::vector<Step> script = MakeScript(seed, 25, 200000);
    for (size_t n = 1;; ++n) {
      jox_test::ScratchDirectory dir;
      dir.Put("t.pak", OldPack(seed));
      jox_test::FailingFileSystem files(host_files::MakePosixFileSystem(), jox_test::DiskSyncs::Skipped);
      State want;
      std::set<std::string> touched;
      {
        pack_mount::MountedPack pack(paklib::OpenFile::ForChanging(files, dir.Path("t.pak")), false, [](const std::string&) {});
        files.FailAnyCall(n, n % 2 == 0 ? ENOSPC : EIO);
        Runner runner(pack, OldState(), [](const State&) {});
        for (const Step& s : script)
          if (!runner.Run(s)) {
            touched = {PackName(kPaths[s.path]), PackName(kPaths[s.other])};
            break;
          }
        want = runner.Now();
        try {
          pack.Finish();
        } catch (const paklib::Failure&) {
        }
      }
      if (!files.Failed()) break;
      ++failures;
      const std::string bytes = dir.Get("t.pak");
      auto got = StateIn(bytes);
      const std::string when = "seed " + std::to_string(seed) + ", call " + std::to_string(n) + " failed";
      ASSERT_TRUE(got) << when << ": the pack does not load";
      ASSERT_TRUE(DirectoryLastOnceChanged(bytes, seed)) << when;
      for (const std::string& name : touched) {
        want.erase(name);
        got->erase(name);
      }
      ASSERT_TRUE(*got == want) << when << ":" << Difference(got, want);
    }
  }
  EXPECT_GT(failures, 100u);
}

}  // namespace
