// What a user can hand the real program from outside: output files that
// name something of theirs, outputs that fail, odd environment values.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "program_fixture.h"
#include "run_jox.h"
#include "support/pack_builder.h"

namespace {

using UserInput = ProgramTest;

// Serves both as the pack's contents and as the reference for checking that a run left the pack
// unchanged.
const std::string kPack = BuildPack(NumberedEntries(3));

}  // namespace

// Refused with exit code 64 and a message before anything is written, so
// that the pack and the user's files are as they were.
TEST_F(UserInput, OutputFilesThatWouldOverwriteSomethingAreRefused) {
  WriteHostFile("test.pak", kPack);
  WriteHostFile("notes.txt", "my notes\n");
  mkdir(Path("folder").c_str(), 0755);
  // The environment text is placed before the command in the shell, so one string can hold two
  // assignments, as in the last case. "./test.pak" checks that the pack is recognised under
  // another spelling of its path.
  struct Case {
    std::string environment;
    std::string said;
  } cases[] = {
      {"JOX_SCREEN=test.pak", "JOX_SCREEN 'test.pak' names the pack"},
      {"JOX_SCREEN=./test.pak", "names the pack"},
      {"JOX_SCREEN=notes.txt", "JOX_SCREEN 'notes.txt' is an existing file that JOX did not write"},
      {"JOX_AUDIO_OUT=test.pak", "JOX_AUDIO_OUT 'test.pak' names the pack"},
      {"JOX_AUDIO_OUT=notes.txt", "JOX_AUDIO_OUT 'notes.txt' is an existing file that JOX did not write"},
      {"JOX_SCREEN=folder", "is a directory"},
      {"JOX_SCREEN=new.txt JOX_AUDIO_OUT=new.txt", "name the same file"},
  };
  // The files are written once for all cases, which works because a refused run changes none of
  // them.
  for (const Case& c : cases) {
    const JoxRun run = RunJoxBinary(dir_, "test.pak", "Esc", c.environment);
    EXPECT_EQ(run.exitCode, 64) << c.environment;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("J\u2219O\u2219X"), std::string::npos) << run.out;  // the program never started
    EXPECT_EQ(ReadHostFile("test.pak"), kPack) << c.environment;
    EXPECT_EQ(ReadHostFile("notes.txt"), "my notes\n") << c.environment;
  }
  // Neither the screen nor the sound output may have been created by the run that gave both the
  // same name.
  EXPECT_FALSE(std::filesystem::exists(Path("new.txt")));
}

TEST_F(UserInput, NewEmptyOrEarlierOutputFilesAreWritten) {
  WriteHostFile("test.pak", kPack);
  WriteHostFile("empty.txt", "");
  // The order matters: the second fresh.txt and the second sound.wav meet the file that the
  // earlier run left, which must be recognised as the program's own and replaced. empty.txt exists
  // but holds nothing to lose, and /dev/null is not a regular file.
  for (const char* environment : {"JOX_SCREEN=fresh.txt", "JOX_SCREEN=empty.txt", "JOX_SCREEN=fresh.txt",
                                  "JOX_SCREEN=/dev/null", "JOX_AUDIO_OUT=sound.wav", "JOX_AUDIO_OUT=sound.wav"}) {
    const JoxRun run = RunJoxBinary(dir_, "test.pak", "Esc", environment);
    EXPECT_EQ(run.exitCode, 0) << environment << ": " << run.out;
  }
  // rfind with position 0 looks at the start of the text alone, so this is a prefix test.
  EXPECT_EQ(ReadHostFile("fresh.txt").rfind("=== screen 1 ", 0), 0u);
  EXPECT_EQ(ReadHostFile("empty.txt").rfind("=== screen 1 ", 0), 0u);
  EXPECT_EQ(ReadHostFile("sound.wav").substr(0, 4), "RIFF");
}

// A lost write is said on stderr and in the exit code (74).
TEST_F(UserInput, AnOutputThatCannotBeWrittenIsReported) {
  WriteHostFile("test.pak", kPack);
  // /dev/full can be opened, but writes to it fail for lack of space, so the loss shows up after
  // the run has started.
  JoxRun run = RunJoxBinary(dir_, "test.pak", "Down Esc", "JOX_SCREEN=/dev/full");
  EXPECT_EQ(run.exitCode, 74);
  EXPECT_NE(run.out.find("jox: writing the screen file /dev/full failed"), std::string::npos) << run.out;

  // Here the shell command is built by hand because standard output has to fail while standard
  // error is kept in a file for reading.
  const std::string command = "cd " + ShellQuote(dir_) + " && JOX_HOST=headless JOX_KEYS=Esc " + JOX_BINARY +
                              " test.pak >/dev/full 2>err.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 74);
  // The cause is the disk's, not whatever errno held later.
  EXPECT_NE(ReadHostFile("err.txt").find("standard output failed (" + std::string(std::strerror(ENOSPC)) + ")"),
            std::string::npos)
      << ReadHostFile("err.txt");
}

TEST_F(UserInput, EnvironmentValuesAreReadStrictlyAndQuotedSafely) {
  WriteHostFile("test.pak", kPack);
  // The values are shell text, so the quotes vanish and the blanks inside them reach the program.
  // The rest try signs, an exponent, one byte more than the maximum of 655360, and a number too
  // large for 64 bits.
  for (const char* memory : {"''", "' 400000'", "'400000 '", "+400000", "-1", "4e5", "655361", "99999999999999999999"}) {
    const JoxRun run = RunJoxBinary(dir_, "test.pak", "Esc", std::string("JOX_MEMORY=") + memory);
    EXPECT_EQ(run.exitCode, 64) << memory;
    EXPECT_NE(run.out.find("JOX_MEMORY must be a number of bytes"), std::string::npos) << run.out;
  }
  EXPECT_EQ(RunJoxBinary(dir_, "test.pak", "Esc", "JOX_MEMORY=655360").exitCode, 0);

  // The key name is a single control byte; the message must spell it as the four characters \x01.
  JoxRun run = RunJoxBinary(dir_, "test.pak", "Down \x01 Esc");
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_NE(run.out.find("JOX_KEYS: unknown key '\\x01'"), std::string::npos) << run.out;
  // The setting is expanded by the shell, so printf puts a real escape byte into the value.
  // Printed raw, the sequence would clear the user's terminal, which is why the last check wants
  // no such byte in the output.
  run = RunJoxBinary(dir_, "test.pak", "Esc", "JOX_HOST=$(printf 'x\\033[2J')");
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_NE(run.out.find("not 'x\\x1b[2J'"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

// A bad setting is said before a host opens its terminal, its sound device
// (SDL's disk driver would create audio.raw) or its output files.
TEST_F(UserInput, SettingsAreCheckedBeforeAnyHostOpensAnything) {
  WriteHostFile("test.pak", kPack);
  // The first setup would open a terminal and let SDL create audio.raw, the second names the
  // program's own output files. Each is paired with all three bad settings, six runs in one
  // directory, so a file created by any of them shows up.
  const std::string hosts[] = {"JOX_HOST=terminal TERM=xterm SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw",
                               "JOX_AUDIO_OUT=audio.raw JOX_SCREEN=screen.new"};
  struct Case {
    const char* setting;
    const char* said;
  } cases[] = {{"JOX_MEMORY=''", "JOX_MEMORY must be a number of bytes up to 655360, not ''"},
               {"JOX_MEMORY=64k", "JOX_MEMORY must be"},
               {"BLASTER=A22", "BLASTER's A field must be a port base"}};
  for (const std::string& host : hosts)
    for (const Case& c : cases) {
      SCOPED_TRACE(host + " " + c.setting);
      const JoxRun run = RunJoxBinary(dir_, "test.pak", "Esc", host + " " + c.setting);
      EXPECT_EQ(run.exitCode, 64);
      EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
      EXPECT_FALSE(std::filesystem::exists(Path("audio.raw")));
      EXPECT_FALSE(std::filesystem::exists(Path("screen.new")));
    }
}

// The program probes 210h to 260h; the card may sit wherever BLASTER says.
TEST_F(UserInput, ABlasterPortOutsideTheProbedRangeIsWarnedOf) {
  WriteHostFile("test.pak", kPack);
  // A200 lies just below the probed range and A2F0 above it, while A210 and A260 are its two ends.
  // The port may stand anywhere among the fields, and an empty BLASTER means no card and no
  // warning.
  struct Case {
    const char* blaster;
    bool warned;
    const char* report;
  } cases[] = {{"A200", true, "Sound Blaster NOT found."},
               {"A2F0 I7", true, "Sound Blaster NOT found."},
               {"A210", false, "SoundBlaster found at 0x210"},
               {"I5 A260 D1", false, "SoundBlaster found at 0x260"},
               {"", false, "Sound Blaster NOT found."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blaster);
    // The value is quoted because a blank in it would otherwise end the assignment and start a
    // command.
    const JoxRun run = RunJoxBinary(dir_, "test.pak", "Esc", std::string("BLASTER=") + ShellQuote(c.blaster));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out.find("jox: warning: BLASTER puts the Sound Blaster at ") != std::string::npos, c.warned) << run.out;
    // Unequal to !warned means equal to warned: the hint about the range must appear exactly when
    // the warning does.
    EXPECT_NE(run.out.find("JOX looks for it at 210h to 260h only") != std::string::npos, !c.warned);
    EXPECT_NE(run.out.find(c.report), std::string::npos) << run.out;
  }
}

TEST_F(UserInput, APackOpensByTheNameTypedWhateverItsSpelling) {
  // The first name mixes letters that code page 437 has with the euro sign, which it lacks; the
  // second has nothing but foreign characters before its extension. Both must reach the host's
  // file system byte for byte.
  for (const std::string name : {"p\u00E0ck\u20AC\u00FC.pak", "\u65E5\u672C.pak"}) {
    WriteHostFile(name, kPack);
    const JoxRun run = RunJoxBinary(dir_, ShellQuote(name), "Esc");
    EXPECT_EQ(run.exitCode, 0) << name << ": " << run.out;
    EXPECT_EQ(ReadHostFile(name), kPack);
  }
}

// --help and --version answer only as the one argument, and only while no
// file has that name; everything else is a pack name as ever.
TEST_F(UserInput, HelpAndVersionAnswerOnlyAsTheOneArgumentThatNamesNoFile) {
  struct Case {
    const char* args;
    int exitCode;
    const char* said;
  } cases[] = {{"--help", 0, "Usage: jox PACK\n"},
               {"--version", 0, "jox "},
               {"--help test.pak", 2, "Specified file: '--help' does not exist."},
               {"test.pak --version", 0, "J\u2219O\u2219X"},
               {"-h", 2, "Specified file: '-h' does not exist."},
               {"--HELP", 2, "Specified file: '--HELP' does not exist."},
               {"--versions", 2, "Specified file: '--versions' does not exist."}};
  WriteHostFile("test.pak", kPack);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const JoxRun run = RunJoxBinary(dir_, c.args, "Esc");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    // Picks out the two cases that were answered as options; "test.pak --version" also ends with 0
    // but opens the browser. For an answered option the text has to come first in the output, with
    // no banner before it.
    if (c.exitCode == 0 && c.args[0] == '-') {
      EXPECT_EQ(run.out.rfind(c.said, 0), 0u) << run.out;
      EXPECT_TRUE(run.screens.empty());  // nothing started
    }
  }
  const JoxRun help = RunJoxBinary(dir_, "--help", "");
  for (const char* part : {"F1 ", "F2 ", "F3 ", "F4 ", "F5 ", "F6 ", "F7 ", "F8 ", "Esc", "Exit codes:", "255", "64 "})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  const JoxRun version = RunJoxBinary(dir_, "--version", "");
  // "jox " and the line end make five characters, so more than five means that something follows
  // the name. The sole line break must be the last character.
  EXPECT_TRUE(version.out.size() > 5 && version.out.back() == '\n' && version.out.find('\n') == version.out.size() - 1)
      << version.out;
  // A pack of that name is opened.
  WriteHostFile("--help", kPack);
  // This run has to come last, since from here on a file called --help exists and the argument no
  // longer asks for help.
  const JoxRun opened = RunJoxBinary(dir_, "--help", "Esc");
  EXPECT_EQ(opened.exitCode, 0) << opened.out;
  EXPECT_NE(opened.out.find("J\u2219O\u2219X"), std::string::npos) << opened.out;
  EXPECT_EQ(opened.out.find("Usage"), std::string::npos);
}

// A FIFO, a device or a directory is no pack file: start-up says it does
// not exist, at once.
TEST_F(UserInput, WhatIsNoRegularFileDoesNotExist) {
  // Opening a FIFO to read waits for a writer, and none comes here, so a program that tried it
  // would hang the test. /dev/zero in the list below has no end to read to.
  ASSERT_EQ(mkfifo(Path("fifo.pak").c_str(), 0600), 0);
  mkdir(Path("folder.pak").c_str(), 0755);
  for (const char* name : {"fifo.pak", "/dev/null", "/dev/zero", "folder.pak"}) {
    const JoxRun run = RunJoxBinary(dir_, name, "Esc");
    EXPECT_EQ(run.exitCode, 2) << name;
    EXPECT_NE(run.out.find(std::string("Specified file: '") + name + "' does not exist."), std::string::npos) << run.out;
  }
}
