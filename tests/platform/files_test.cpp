/*
 * Drives the platform's file calls over a scratch directory and checks both what they return and
 * how they end the program when DOS or the host refuses. The calls are free functions that act on
 * the attached machine, so a machine is attached before the first call and detached before it is
 * destroyed. A failure arrives as a thrown ProgramEnd carrying an exit code and a report, which
 * the tests catch and compare. Host failures are set up on the failing file system just before the
 * call that should meet them.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/failing_file_system.h"
#include "machine/program_end.h"
#include "platform/boot.h"
#include "platform/runtime.h"
#include "support/scratch_directory.h"

namespace {

using machine::ProgramEnd;
using platform::Where;

// A machine attached to the platform, its DOS current directory in a
// scratch directory, over a host file system that can be made to fail.
class CheckedFiles : public ::testing::Test {
 protected:
  CheckedFiles() : host(std::make_shared<jox_test::FailingFileSystem>()), m(Config()) { platform::AttachMachine(&m); }
  // The body runs before the members are destroyed, so the platform lets go of the machine while
  // it still exists.
  ~CheckedFiles() override { platform::AttachMachine(nullptr); }

  machine::MachineConfig Config() {
    machine::MachineConfig config;
    config.startDirectory = scratch.Path();
    config.hostFiles = host;
    return config;
  }

  // The program's end that `run` causes; exit code -1 when it returns.
  template <typename Run>
  static ProgramEnd EndOf(Run run) {
    // Only ProgramEnd is caught; another exception goes on to the test framework and fails the
    // test there.
    try {
      run();
    } catch (const ProgramEnd& end) {
      return end;
    }
    return ProgramEnd{-1, {}};
  }

  // The order of these three matters: Config() reads scratch and host while m is being built, so
  // both must be declared before it. They are also destroyed after it.
  jox_test::ScratchDirectory scratch;
  std::shared_ptr<jox_test::FailingFileSystem> host;
  machine::Machine m;
};

TEST_F(CheckedFiles, WorkingCallsReturnTheirResults) {
  using namespace platform;
  MakeDirectory("out");
  ChangeDirectory("out");
  EXPECT_EQ(CurrentDirectory(), scratch.DosPath() + "\\out");
  FileHandle handle = CreateFile("data.bin");
  WriteFile(handle, "0123456789", 10);
  EXPECT_EQ(FilePosition(handle), 10u);
  EXPECT_EQ(FileLength(handle), 10u);
  // Truncation cuts at the handle's position, so moving to 6 first turns the ten bytes into
  // "012345".
  SeekFile(handle, 6);
  TruncateFile(handle);
  CommitFile(handle);
  CloseFile(handle);
  EXPECT_EQ(scratch.Get("out/data.bin"), "012345");
  handle = OpenFile("..\\out\\data.bin", kReadOnly);
  char back[6];
  ReadFile(handle, back, 6);
  EXPECT_EQ(std::string(back, 6), "012345");
  CloseFile(handle);
}

// Each failure ends the program with its error number and a report that
// names the calling line.
TEST_F(CheckedFiles, AShortReadEndsTheProgramWithError100AtTheCallingLine) {
  scratch.Put("short.bin", "abc");
  const platform::FileHandle handle = platform::OpenFile("short.bin", platform::kReadOnly);
  char bytes[10];
  Where here;
  // The position is taken on the same source line as the read because the report names the calling
  // line. Splitting this statement over two lines would make the expected text differ.
  const ProgramEnd end = EndOf([&] { here = Where::current(); platform::ReadFile(handle, bytes, 10); });
  EXPECT_EQ(end.exitCode, 100);
  EXPECT_EQ(end.report, platform::RunErrorText(100, here));
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(end.report.rfind("Runtime error 100 at ", 0), 0u) << end.report;
}

TEST_F(CheckedFiles, AOneByteReadPastTheEndEndsWithError100AtItsLine) {
  scratch.Put("two.bin", "ab");
  const platform::FileHandle handle = platform::OpenFile("two.bin", platform::kReadOnly);
  uint8_t first = 0;
  uint8_t second = 0;
  // The two reads use up the file one byte at a time, so the third starts exactly at the end and
  // has nothing to return.
  platform::ReadFile(handle, &first, 1);
  platform::ReadFile(handle, &second, 1);
  EXPECT_EQ(std::string({static_cast<char>(first), static_cast<char>(second)}), "ab");
  Where here;
  const ProgramEnd end = EndOf([&] {
    uint8_t byte = 0;
    here = Where::current(); platform::ReadFile(handle, &byte, 1);
  });
  EXPECT_EQ(end.exitCode, 100);
  EXPECT_EQ(end.report, platform::RunErrorText(100, here));
}

TEST_F(CheckedFiles, AShortWriteEndsTheProgramWithError101) {
  const platform::FileHandle handle = platform::CreateFile("full.bin");
  // The limit is set after the file is created and is far below the 20000 bytes of the block, so
  // the write cannot complete.
  host->LimitWrites(1000);
  const std::string block(20000, 'w');
  Where here;
  const ProgramEnd end = EndOf([&] {
    here = Where::current(); platform::WriteFile(handle, block.data(), static_cast<uint32_t>(block.size()));
  });
  EXPECT_EQ(end.exitCode, 101);
  EXPECT_EQ(end.report, platform::RunErrorText(101, here));
}

TEST_F(CheckedFiles, DosErrorsEndTheProgramWithTheirNumber) {
  std::filesystem::create_directory(scratch.Path("dir"));
  using namespace platform;
  // A missing file gives 2 and a missing directory on the way to it gives 3. Handle 17 is never
  // opened here, so closing it and seeking on it both give 6.
  const struct {
    const char* what;
    std::function<void()> run;
    int code;
  } cases[] = {
      {"open missing", [] { OpenFile("missing.bin", kReadOnly); }, 2},
      {"open in missing directory", [] { OpenFile("nodir\\x.bin", kReadOnly); }, 3},
      {"open directory", [] { OpenFile("dir", kReadOnly); }, 5},
      {"create on drive D", [] { CreateFile("D:\\x.bin"); }, 15},
      {"close bad handle", [] { CloseFile(17); }, 6},
      {"seek bad handle", [] { SeekFile(17, 0); }, 6},
      {"change to missing directory", [] { ChangeDirectory("nodir"); }, 3},
      {"make existing directory", [] { MakeDirectory("dir"); }, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(EndOf(c.run).exitCode, c.code) << c.what;
}

TEST_F(CheckedFiles, AFailedFlushOnCloseEndsTheProgram) {
  const platform::FileHandle handle = platform::CreateFile("late.bin");
  platform::WriteFile(handle, "buffered", 8);
  // Set after WriteFile has returned, while the eight bytes are still held in memory. The host
  // first sees them when the handle is closed, so the close is what fails.
  host->FailCall(jox_test::Call::Write, 1, EIO);
  EXPECT_EQ(EndOf([&] { platform::CloseFile(handle); }).exitCode, 29);
}

// The commit reaches the host's fsync, after the bytes written behind.
TEST(CommitFile, FlushesThenSyncsTheHostFile) {
  jox_test::ScratchDirectory scratch;
  auto host = std::make_shared<jox_test::FailingFileSystem>();
  machine::MachineConfig config;
  config.startDirectory = scratch.Path();
  config.hostFiles = host;
  machine::Machine m(config);
  platform::AttachMachine(&m);
  const platform::FileHandle handle = platform::CreateFile("durable.bin");
  platform::WriteFile(handle, "buffered", 8);
  // The bytes have not reached the host yet; without this check the last one could pass even if
  // the commit flushed nothing.
  EXPECT_EQ(scratch.Get("durable.bin"), "");
  host->FailCall(jox_test::Call::Sync, 1, EIO);
  int exitCode = -1;
  try {
    platform::CommitFile(handle);
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  // Shows that the sync was really requested. The file then holds the bytes although the sync
  // failed, which proves that they were written before it.
  EXPECT_TRUE(host->Failed());
  EXPECT_EQ(exitCode, 29);
  EXPECT_EQ(scratch.Get("durable.bin"), "buffered");
  platform::AttachMachine(nullptr);
}

}  // namespace
