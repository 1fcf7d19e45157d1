/*
 * Checks how the program starts and ends: what it prints, which exit code it gives and what screen
 * it leaves. Most tests run the binary through RunJoxBinary and compare its text with kBanner plus
 * the lines expected after it. The last test forks and executes the binary itself, because the
 * working directory has to vanish between the two steps.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "program_fixture.h"
#include "run_jox.h"
#include "support/pack_builder.h"

namespace {

// Compared byte for byte, so it holds for runs in which no sound card is found.
const std::string kBanner =
    "J∙O∙X v1.1 ─────────────────────────────────────────────\n"
    "\n"
    "Initialising:\n"
    "\n"
    " ■ Checking Command Line\n"
    " ■ Detecting Sound Blaster\n"
    " ■ Reading/Init Pack\n"
    "\n"
    "Result:\n"
    "\n"
    "Sound Blaster NOT found. No WAV file support!\n"
    "\n";

using Startup = ProgramTest;

}  // namespace

TEST_F(Startup, NoArgumentShowsTheUsageAndEndsWithCode1) {
  JoxRun run = RunJoxBinary(dir_, "", "");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, kBanner +
                         "Syntax incorrect:\n"
                         "  'JOX <filename.pak>'\n"
                         "\n"
                         "Where <filename.pak> is an id Software PAK file.\n"
                         "\n"
                         "Exiting on code 1\n"
                         "\n");
}

TEST_F(Startup, MissingPackIsNamedAsTyped) {
  // The single quotes keep the shell from eating the backslash. The second argument has no effect
  // on the message, and both kinds of slash come back unchanged.
  JoxRun run = RunJoxBinary(dir_, "'Some\\Dir/Missing.PAK' other", "");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, kBanner + "Specified file: 'Some\\Dir/Missing.PAK' does not exist.\nExiting on code 2\n\n");
}

TEST_F(Startup, LowMemoryWarnsAndGoesOn) {
  // The two runs sit on either side of the limit: 349999 bytes bring the warning, 350000 do not.
  // Without a pack name the first still goes on to the usage text and its code 1.
  JoxRun run = RunJoxBinary(dir_, "", "", "JOX_MEMORY=349999");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.starts_with(" Not enough base memory to execute. 350 k needed minimum!\n\n" + kBanner))
      << run.out;
  run = RunJoxBinary(dir_, "", "", "JOX_MEMORY=350000");
  EXPECT_TRUE(run.out.starts_with(kBanner)) << run.out;
}

TEST_F(Startup, RefusalsEndBeforeTheScreenChanges) {
  // Long enough for the 12-byte header, so the refusal comes from the contents and not from a
  // failed read; compare short.pak below.
  WriteHostFile("bad.pak", "pack and more bytes");
  JoxRun run = RunJoxBinary(dir_, "bad.pak", "");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, kBanner + "Not a valid idPACK file. Ending on code 3.\n\n");
}

TEST_F(Startup, ShortPackReportsTheFailingCallSite) {
  WriteHostFile("short.pak", "PACK");
  JoxRun run = RunJoxBinary(dir_, "short.pak", "");
  EXPECT_EQ(run.exitCode, 100);
  // The address is checked for its form alone, as its value depends on the program's code.
  // "Runtime error 100 at " has 21 characters and four digits follow, which puts the colon at
  // index 25.
  const std::string last = run.out.substr(kBanner.size());
  EXPECT_EQ(last.size(), std::string("Runtime error 100 at 0000:0000.\n").size()) << last;
  EXPECT_TRUE(last.starts_with("Runtime error 100 at ")) << last;
  EXPECT_EQ(last[25], ':');
  EXPECT_EQ(RunJoxBinary(dir_, "short.pak", "").out, run.out);  // stable address
}

TEST_F(Startup, EscInTheBrowserEndsWithCode0OnAnEmptyTextScreen) {
  WriteHostFile("one.pak", BuildPack({{"a.cfg", "bind"}}));
  JoxRun run = RunJoxBinary(dir_, "one.pak", "Esc");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kBanner);
  ASSERT_EQ(run.screens.size(), 2u);
  const Snapshot& end = run.screens.back();
  // The closing snapshot has "end" in place of a key name.
  EXPECT_EQ(end.header, "=== screen 2 mode 03 cursor 0,0 shape 06,07 key end");
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(end.rows[static_cast<size_t>(r)], std::string(80, ' '));
    std::string greyOnBlack;
    for (int c = 0; c < 80; ++c) greyOnBlack += "07";
    EXPECT_EQ(end.attrs[static_cast<size_t>(r)], greyOnBlack);
  }
}

TEST_F(Startup, UsedUpScriptEndsAsCtrlBreak) {
  WriteHostFile("one.pak", BuildPack({{"a.cfg", "bind"}}));
  // With no keys scripted, the browser's first wait for one ends the run. Tests above pass an
  // empty script too, but their runs stop before a key is wanted.
  JoxRun run = RunJoxBinary(dir_, "one.pak", "");
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.out, kBanner + "^C\n");
}

TEST_F(Startup, ACurrentDirectoryThatCannotBeKnownStopsBeforeAnythingIsWritten) {
  // The shell stands in a directory that was removed; the pack is named by
  // its full path, and F1 would write its entry into the current directory.
  const std::string entry = "jox-cwd-" + std::to_string(getpid()) + ".cfg";
  WriteHostFile("test.pak", BuildPack({{entry, "bind"}}));
  // The paths are worked out before the fork, while the current directory still exists.
  const std::string gone = Path("gone"), out = Path("out.txt"), pack = Path("test.pak");
  std::filesystem::create_directory(gone);
  const pid_t pid = fork();
  if (pid == 0) {
    // The output file is opened before the directory goes, and both output streams are then
    // pointed at it, so the message is caught whichever one it uses.
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves through _exit so that it does not run the test program's own exit work.
    // Codes 126 and 127 tell a failed preparation from a failed exec, and neither can pass for the
    // expected 64.
    if (fd < 0 || chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) _exit(126);
    dup2(fd, 1);
    dup2(fd, 2);
    setenv("JOX_HOST", "headless", 1);
    setenv("JOX_KEYS", "F1 Enter Esc", 1);
    execl(JOX_BINARY, JOX_BINARY, pack.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 64);
  EXPECT_NE(ReadHostFile("out.txt").find("jox: the current directory cannot be known"), std::string::npos)
      << ReadHostFile("out.txt");
  // The root is where the entry would land if an unknown directory were taken as empty and joined
  // with "/". The process id in the name keeps it apart from other files there, and the removal
  // below cleans up after a failed check.
  EXPECT_FALSE(std::filesystem::exists("/" + entry));
  std::filesystem::remove("/" + entry);
}
