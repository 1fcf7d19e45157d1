// What cmake --install puts down for jox-pak, and the bash completion a
// user then has.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "pak_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(Install, PutsBothProgramsTheirManualPagesAndTheCompletion) {
  jox_test::ScratchDirectory dir;
  // The output goes to a log inside the prefix, so a failed install can show it in the message.
  const std::string command = "cmake --install " + ShellQuote(JOX_BUILD_DIR) + " --prefix " + ShellQuote(dir.Path()) +
                              " > " + ShellQuote(dir.Path("log")) + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << jox_test::ReadFileBytes(dir.Path("log"));
  for (const char* file : {"bin/jox", "bin/jox-pak", "share/man/man1/jox.1", "share/man/man1/jox-pak.1",
                           "share/bash-completion/completions/jox-pak"})
    EXPECT_TRUE(fs::is_regular_file(dir.Path(file))) << file;
  // rfind with position 0 can match only at the start, which makes this a test of how the page
  // begins.
  EXPECT_EQ(jox_test::ReadFileBytes(dir.Path("share/man/man1/jox-pak.1")).rfind(".TH JOX-PAK 1", 0), 0u);
}

// The words bash offers after `jox-pak WORDS...` with the cursor on the last,
// side by side (or one a line, where they may hold blanks).
std::string Completions(const std::string& dir, const std::string& words, bool oneALine = false) {
  const std::string script = "source " + std::string(JOX_SOURCE_DIR) + "/doc/jox-pak.bash-completion; PATH=" +
                             JOX_BUILD_DIR + ":$PATH; COMP_WORDS=(jox-pak " + words +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _jox_pak; " +
                             (oneALine ? "printf '%s\\n' \"${COMPREPLY[@]}\"" : "echo \"${COMPREPLY[*]}\"");
  const std::string command = "cd " + ShellQuote(dir) + " && bash -c " + ShellQuote(script);
  return jox_test::RunShell(command).out;
}

TEST(Completion, OffersVerbsOptionsAndTheEntriesOfThePack) {
  jox_test::ScratchDirectory dir;
  dir.Put("t.pak", BuildPack({{"maps/a.bsp", "a"}, {"maps/b.bsp", "b"}, {"sound/c.wav", "c"}}));
  EXPECT_EQ(Completions(dir.Path(), "re"), "remove rename rebuild\n");
  EXPECT_EQ(Completions(dir.Path(), "extract t.pak --fl"), "--flat\n");
  EXPECT_EQ(Completions(dir.Path(), "x t.pak maps/"), "maps/a.bsp maps/b.bsp\n");
  EXPECT_EQ(Completions(dir.Path(), "list t."), "t.pak\n");
}

// Every option the parser takes with a verb is in the verb's help, in the
// manual page and among what the completion offers after that verb.
TEST(Completion, HelpManualAndCompletionFollowEveryOption) {
  jox_test::ScratchDirectory dir;
  const std::string page = jox_test::ReadFileBytes(std::string(JOX_SOURCE_DIR) + "/doc/jox-pak.1");
  std::string unescaped;  // the page's source with its "\-" as "-"
  for (size_t k = 0; k < page.size(); ++k)
    if (!(page[k] == '\\' && k + 1 < page.size() && page[k + 1] == '-')) unescaped += page[k];
  for (const std::string& verb : jox_pak::VerbNames()) {
    const std::string help = jox_pak::HelpText(verb);
    std::string offered = " " + Completions(dir.Path(), verb + " t.pak -");
    offered.back() = ' ';
    for (const std::string& option : jox_pak::OptionSpellings(verb)) {
      EXPECT_NE(help.find(option), std::string::npos) << verb << " --help lacks " << option;
      EXPECT_NE(unescaped.find(option), std::string::npos) << "the manual page lacks " << option;
      EXPECT_NE(offered.find(" " + option + " "), std::string::npos) << verb << ": completion lacks " << option;
    }
  }
}

// The names offered are the exact ones (CP437 as UTF-8), and nothing in a
// name is run by the shell.
TEST(Completion, OffersExactNamesAndRunsNothingTheyHold) {
  jox_test::ScratchDirectory dir;
  dir.Put("t.pak", BuildPack({{"caf\x82 \"q\"\\b.cfg", "a"}, {"c$(touch pwned)`touch pwned2`.cfg", "b"}}));
  EXPECT_EQ(Completions(dir.Path(), "cat t.pak caf"), "caf\xc3\xa9 \"q\"\\b.cfg\n");
  EXPECT_EQ(Completions(dir.Path(), "rm t.pak c"), "caf\xc3\xa9 \"q\"\\b.cfg c$(touch pwned)`touch pwned2`.cfg\n");
  EXPECT_FALSE(fs::exists(dir.Path("pwned")));
  EXPECT_FALSE(fs::exists(dir.Path("pwned2")));
}

// Bash hands over the word still quoted as typed; a name with blanks is
// one word offered, and an option's value is never taken for the pack.
TEST(Completion, TakesTheWordAsTypedAndKeepsNamesWithBlanksWhole) {
  jox_test::ScratchDirectory dir;
  dir.Put("t.pak", BuildPack({{"sub dir/a b.cfg", "a"}, {"maps/e1.bsp", "b"}}));
  dir.Put("my pack.pak", BuildPack({{"maps/e2.bsp", "c"}}));
  fs::create_directories(dir.Path("my dir"));
  dir.Put("my dir/a b.txt", "c");
  dir.Put("pal.lmp", std::string(768, '\0'));
  const struct {
    const char* words;  // as COMP_WORDS holds them: the last one raw
    const char* offered;
  } cases[] = {
      {"cat t.pak 'sub\\ d'", "sub dir/a b.cfg\n"},
      {"rm t.pak \"'sub d\"", "sub dir/a b.cfg\n"},
      {"x t.pak '\"sub dir/a'", "sub dir/a b.cfg\n"},
      {"create n.pak 'my\\ dir/'", "my dir/a b.txt\n"},
      {"add n.pak -C 'my\\ '", "my dir\n"},
      {"extract --palette pal.lmp t.pak m", "maps/e1.bsp\n"},
      {"cat --palette pal.lmp --png t.pak m", "maps/e1.bsp\n"},
      {"list \"'my pack.pak'\" m", "maps/e2.bsp\n"},
      {"x 'my\\ pack.pak' m", "maps/e2.bsp\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Completions(dir.Path(), c.words, true), c.offered) << c.words;
}

TEST(Lock, APackAnotherProgramHoldsForChangesIsNotChanged) {
  jox_test::ScratchDirectory dir;
  const std::string pack = BuildPack({{"a.wav", "a"}});
  dir.Put("t.pak", pack);
  dir.Put("b.wav", "b");
  const int fd = ::open(dir.Path("t.pak").c_str(), O_RDWR);
  // Zeroed fields make the lock cover the whole file, from its start with length 0, and leave
  // l_pid at the 0 that F_OFD_SETLK requires.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  // Has to run before the close below, which releases the lock with the last descriptor of this
  // open file.
  const auto run = jox_test::RunPak(dir.Path(), "add t.pak b.wav");
  ::close(fd);
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(run.err, "jox-pak: t.pak: another program has the pack open for changes\n");
  EXPECT_EQ(jox_test::ReadFileBytes(dir.Path("t.pak")), pack);
}

}  // namespace

namespace {

// The version the Debian package carries, from the first line of its changelog.
std::string PackageVersion() {
  const std::string changelog = jox_test::ReadFileBytes(std::string(JOX_SOURCE_DIR) + "/debian/changelog");
  const size_t open = changelog.find('(');
  return changelog.substr(open + 1, changelog.find(')') - open - 1);
}

TEST(Version, BothProgramsAndThePackageSayOne) {
  const std::string version = PackageVersion();
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(jox_test::RunShell(jox_test::kJoxPak + " --version").out, "jox-pak " + version + "\n");
  EXPECT_EQ(jox_test::RunShell(jox_test::ShellQuote(JOX_BINARY) + " --version").out, "jox " + version + "\n");
  const std::string control = jox_test::ReadFileBytes(std::string(JOX_SOURCE_DIR) + "/debian/control");
  const std::string description = control.substr(control.find("Description:"));
  for (const char* named : {"jox-pak", "converts", "mounts"})
    EXPECT_NE(description.find(named), std::string::npos) << named << " not in " << description;
}

}  // namespace
