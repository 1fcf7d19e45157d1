// A dry run refuses what the change itself would refuse, in the same words,
// and writes nothing: a pack its owner may not write, one another program
// holds for changes, a target that is no regular file or is a link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pak_fixture.h"

namespace {

namespace fs = std::filesystem;

enum class Target { ReadOnly, Held, Fifo, Link };

// t.pak as the case wants it; a held one stays held while `held` is open.
void Prepare(jox_test::ScratchDirectory& dir, Target target, int& held) {
  const std::string pack = BuildPack({{"a.wav", "a"}});
  dir.Put("o.pak", BuildPack({{"o.wav", "o"}}));
  dir.Put("b.wav", "b");
  switch (target) {
    case Target::ReadOnly:
      dir.Put("t.pak", pack);
      fs::permissions(dir.Path("t.pak"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      break;
    case Target::Held: {
      dir.Put("t.pak", pack);
      held = ::open(dir.Path("t.pak").c_str(), O_RDWR | O_CLOEXEC);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
      break;
    }
    case Target::Fifo: ASSERT_EQ(::mkfifo(dir.Path("t.pak").c_str(), 0600), 0); break;
    case Target::Link: fs::create_symlink("o.pak", dir.Path("t.pak")); break;
  }
}

TEST(DryRun, RefusesWhatTheChangeWouldRefuseAndWritesNothing) {
  const struct Case {
    Target target;
    const char* args;
  } cases[] = {
      {Target::ReadOnly, "add t.pak b.wav"},       {Target::ReadOnly, "remove t.pak a.wav"},
      {Target::ReadOnly, "rename t.pak a.wav c.wav"}, {Target::ReadOnly, "rebuild t.pak"},
      {Target::ReadOnly, "rebuild o.pak t.pak"},   {Target::ReadOnly, "create t.pak b.wav"},
      {Target::Held, "add t.pak b.wav"},           {Target::Held, "remove t.pak a.wav"},
      {Target::Held, "rename t.pak a.wav c.wav"},  {Target::Held, "rebuild t.pak"},
      {Target::Held, "rebuild o.pak t.pak"},       {Target::Held, "create t.pak b.wav"},
      {Target::Fifo, "add t.pak b.wav"},           {Target::Fifo, "remove t.pak a.wav"},
      {Target::Fifo, "rebuild o.pak t.pak"},       {Target::Fifo, "create t.pak b.wav"},
      {Target::Link, "rebuild t.pak"},             {Target::Link, "rebuild o.pak t.pak"},
      {Target::Link, "create t.pak b.wav"},
      // A folder that is not there for the new pack.
      {Target::Held, "create no/t.pak b.wav"},      {Target::Held, "rebuild o.pak no/t.pak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " on target " + std::to_string(static_cast<int>(c.target)));
    jox_test::ScratchDirectory dir;
    int held = -1;
    Prepare(dir, c.target, held);
    const auto before = jox_test::RunShell("cd " + jox_test::ShellQuote(dir.Path()) + " && ls -l --full-time o.pak t.pak");
    const auto dry = jox_test::RunPak(dir.Path(), std::string(c.args) + " -n");
    const auto real = jox_test::RunPak(dir.Path(), c.args);
    if (held >= 0) ::close(held);
    EXPECT_NE(real.exitCode, 0) << real.out;
    EXPECT_EQ(dry.exitCode, real.exitCode);
    EXPECT_EQ(dry.err, real.err);
    EXPECT_EQ(dry.out, "");
    EXPECT_EQ(jox_test::RunShell("cd " + jox_test::ShellQuote(dir.Path()) + " && ls -l --full-time o.pak t.pak").out,
              before.out);
  }
}

// A new pack on a read-only mount: the dry run says what the change says.
TEST(DryRun, RefusesANewPackOnAReadOnlyMount) {
  jox_test::ScratchDirectory dir;
  fs::create_directories(dir.Path("ro"));
  dir.Put("ro/t.pak", BuildPack({{"a.wav", "a"}}));
  dir.Put("ro/b.wav", "b");
  const std::string script = "cd " + jox_test::ShellQuote(dir.Path()) +
                             " && { mount --bind ro ro && mount -o remount,bind,ro ro || exit 99; } && cd ro && "
                             "for v in 'create t.pak b.wav' 'create n.pak b.wav' 'rebuild t.pak n.pak'; do "
                             "for n in -n ''; do " + jox_test::kJoxPak + " $v $n; echo \"exit $?\"; done; done 2>&1";
  const jox_test::ShellRun run = jox_test::RunShell("unshare -m sh -c " + jox_test::ShellQuote(script) + " 2>/dev/null");
  if (run.exitCode == 99 || run.out.empty()) GTEST_SKIP() << "no mount namespace here";
  const std::string t = "jox-pak: t.pak: read only: it lies on a read-only mount; nothing was changed\nexit 4\n";
  const std::string n = "jox-pak: n.pak: read only: it lies on a read-only mount; nothing was changed\nexit 4\n";
  EXPECT_EQ(run.out, t + t + n + n + n + n);
}

}  // namespace
