// libarchive and libpng (and all libarchive brings) are loaded by the verbs
// that read or write archives or PNG pictures only: every other verb starts
// without them, and runs on a machine that lacks them.
#include <gtest/gtest.h>

#include "pak_fixture.h"

namespace {

using jox_test::RunShell;
using jox_test::ShellQuote;

TEST(FormatLibraries, OnlyTheVerbsThatNeedThemLoadThem) {
  jox_test::ScratchDirectory dir("jox-libraries");
  dir.Put("demo.pak", jox_test::ReadFileBytes(std::string(JOX_BUILD_DIR) + "/demo/demo.pak"));
  struct Case {
    std::string args;
    bool archive;
    bool png;
  };
  const Case cases[] = {
      {"--version", false, false},
      {"list demo.pak", false, false},
      {"check demo.pak", false, false},
      {"extract demo.pak -C plain", false, false},
      {"extract --png demo.pak -C pictures", false, true},
      {"convert demo.pak demo.zip", true, false},
  };
  for (const Case& c : cases) {
    // The dynamic loader names every library it loads, dlopen's too.
    const auto run = RunShell("cd " + ShellQuote(dir.Path()) + " && mkdir -p plain pictures && LD_DEBUG=libs " +
                              jox_test::kJoxPak + " -q " + c.args + " 2>&1 >/dev/null");
    ASSERT_NE(run.out.find("calling init"), std::string::npos) << c.args << ": no loader trace\n" << run.out;
    EXPECT_EQ(run.out.find("libarchive.so.13") != std::string::npos, c.archive) << c.args;
    EXPECT_EQ(run.out.find("libpng16.so.16") != std::string::npos, c.png) << c.args;
    if (!c.archive) {
      EXPECT_EQ(run.out.find("libxml2"), std::string::npos) << c.args;
      EXPECT_EQ(run.out.find("libicu"), std::string::npos) << c.args;
    }
  }
}

// Both libraries made unloadable in a mount namespace of this user (an
// empty file over each): the other verbs run, and one that needs a library
// fails in words naming it and its package, exit 4.
TEST(FormatLibraries, WithoutThemTheOtherVerbsRunAndTheirsSayWhatIsMissing) {
  jox_test::ScratchDirectory dir("jox-libraries");
  dir.Put("demo.pak", jox_test::ReadFileBytes(std::string(JOX_BUILD_DIR) + "/demo/demo.pak"));
  const std::string hide =
      "for soname in libarchive.so.13 libpng16.so.16; do"
      " file=$(readlink -f \"$(ldconfig -p | awk -v s=$soname '$1 == s {print $NF; exit}')\") &&"
      " mount --bind /dev/null \"$file\" || exit 99; done; ";
  if (RunShell("unshare -rm true 2>/dev/null").exitCode != 0) GTEST_SKIP() << "no user mount namespace here";
  struct Case {
    std::string args;
    int exitCode;
    std::string words;
  };
  const Case cases[] = {
      {"list demo.pak", 0, ""},
      {"extract demo.pak -C plain", 0, ""},
      {"convert demo.pak demo.zip", 4, "cannot load libarchive.so.13 (Debian's libarchive13)"},
      {"extract --png demo.pak -C pictures", 4, "cannot load libpng16.so.16 (Debian's libpng16-16)"},
  };
  for (const Case& c : cases) {
    const std::string inside = hide + "cd " + ShellQuote(dir.Path()) + " && mkdir -p plain pictures && " +
                               jox_test::kJoxPak + " -q " + c.args + " 2>&1 >/dev/null";
    const auto run = RunShell("unshare -rm sh -c " + ShellQuote(inside));
    ASSERT_NE(run.exitCode, 99) << "could not hide the libraries";
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.out;
    if (c.words.empty()) EXPECT_EQ(run.out, "") << c.args;
    else EXPECT_NE(run.out.find(c.words), std::string::npos) << c.args << "\n" << run.out;
  }
}

}  // namespace
