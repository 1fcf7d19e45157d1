// One-byte requests that the DOS buffers serve alone (through the handles'
// windows, with no call into the machine) still make safe points: a tick
// that falls due between them is delivered at one of them. And whatever mix
// of served and full requests a program makes, every handle keeps one
// position and the files get every byte.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "machine/program_end.h"
#include "platform/attached_machine.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/ports.h"
#include "support/scratch_directory.h"

namespace {

int tickCount = 0;

void CountTick() {
  ++tickCount;
  platform::PortOut(0x20, 0x20);
}

// 11047.97 ticks a second: one falls due every 90.5 us.
void StartFastTimer() {
  platform::SetInterruptVector(8, CountTick);
  platform::PortOut(0x43, 0x34);
  platform::PortOut(0x40, 108);
  platform::PortOut(0x40, 0);
}

class BufferedRequests : public ::testing::Test {
 protected:
  static machine::MachineConfig In(const jox_test::ScratchDirectory& dir, machine::TimeMode time) {
    dir.Put("data.bin", std::string(4096, 'x'));
    machine::MachineConfig config;
    config.time = time;
    config.startDirectory = dir.Path();
    return config;
  }
  void SetUp() override { tickCount = 0; }
  // data.bin open for reading, its last byte served from its window.
  static platform::FileHandle ReadingFromItsWindow() {
    const platform::FileHandle file = platform::OpenFile("data.bin", platform::kReadOnly);
    uint8_t byte = 0;
    platform::ReadFile(file, &byte, 1);
    platform::ReadFile(file, &byte, 1);
    return file;
  }

  jox_test::ScratchDirectory dir;
};

TEST_F(BufferedRequests, VirtualTimeDeliversADueTickAtTheNextByte) {
  AttachedMachine pc(In(dir, machine::TimeMode::Virtual));
  const platform::FileHandle file = platform::OpenFile("data.bin", platform::kReadOnly);
  uint8_t byte = 0;
  platform::ReadFile(file, &byte, 1);  // fills the read-ahead
  StartFastTimer();
  for (int tick = 1; tick <= 3; ++tick) {
    pc.m.Time().AdvanceTo(pc.m.Timer().NextTick());
    EXPECT_EQ(tickCount, tick - 1);
    platform::ReadFile(file, &byte, 1);
    EXPECT_EQ(tickCount, tick);
    EXPECT_EQ(byte, 'x');
  }
  platform::CloseFile(file);
}

TEST_F(BufferedRequests, RealTimeDeliversADueTickWithinAFewRequests) {
  AttachedMachine pc(In(dir, machine::TimeMode::Real));
  const platform::FileHandle file = platform::OpenFile("data.bin", platform::kReadOnly);
  const platform::FileHandle copy = platform::CreateFile("copy.bin");
  uint8_t byte = 0;
  platform::ReadFile(file, &byte, 1);
  platform::WriteFile(copy, &byte, 1);
  StartFastTimer();
  // Several ticks fall due while the program makes no call at all.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const int before = tickCount;
  int requests = 0;
  while (tickCount == before && requests < 2000) {
    platform::ReadFile(file, &byte, 1);
    platform::WriteFile(copy, &byte, 1);
    requests += 2;
  }
  EXPECT_GT(tickCount, before);
  EXPECT_LE(requests, 2 * static_cast<int>(machine::Machine::kQuickCallsPerClockRead));
  platform::CloseFile(copy);
  platform::CloseFile(file);
  EXPECT_EQ(dir.Get("copy.bin"), std::string(1 + requests / 2, 'x'));
}

// The byte at `position` of the file the position tests use.
char Pattern(uint32_t position) { return static_cast<char>('a' + position % 23); }

std::string Patterned(uint32_t length) {
  std::string bytes;
  for (uint32_t i = 0; i < length; ++i) bytes += Pattern(i);
  return bytes;
}

TEST_F(BufferedRequests, ReadsSeeksAndWritesKeepOnePosition) {
  AttachedMachine pc(In(dir, machine::TimeMode::Virtual));
  dir.Put("data.bin", Patterned(4096));
  const platform::FileHandle file = platform::OpenFile("data.bin", platform::kReadWrite);
  char bytes[16] = {};
  // Each step's request, then where the handle must stand.
  struct Step {
    const char* what;
    std::function<void()> request;
    uint32_t position;
  };
  const Step steps[] = {
      {"first byte (fills the read-ahead)", [&] { platform::ReadFile(file, bytes, 1); }, 1},
      {"bytes served from it", [&] { for (int i = 0; i < 5; ++i) platform::ReadFile(file, bytes, 1); }, 6},
      {"ten at once", [&] { platform::ReadFile(file, bytes, 10); }, 16},
      {"a seek inside the read-ahead", [&] { platform::SeekFile(file, 100); }, 100},
      {"bytes after it", [&] { for (int i = 0; i < 3; ++i) platform::ReadFile(file, bytes, 1); }, 103},
      {"writes where the reading stopped",
       [&] {
         platform::WriteFile(file, "X", 1);
         platform::WriteFile(file, "Y", 1);
       },
       105},
      {"a write of several bytes", [&] { platform::WriteFile(file, "12345", 5); }, 110},
      {"a seek to the end", [&] { platform::SeekFile(file, 4096); }, 4096},
      {"bytes that make the file longer", [&] { for (char c : std::string("tail")) platform::WriteFile(file, &c, 1); }, 4100},
  };
  for (const Step& step : steps) {
    step.request();
    EXPECT_EQ(platform::FilePosition(file), step.position) << step.what;
  }
  EXPECT_EQ(platform::FileLength(file), 4100u);
  std::string expected = Patterned(4096) + "tail";
  expected.replace(103, 7, "XY12345");
  platform::SeekFile(file, 98);
  for (int i = 0; i < 14; ++i) platform::ReadFile(file, bytes + i % 16, 1);
  EXPECT_EQ(std::string(bytes, 14), expected.substr(98, 14));
  platform::CloseFile(file);
  EXPECT_EQ(dir.Get("data.bin"), expected);
}

TEST_F(BufferedRequests, AnotherHandleOnTheFileSeesEveryByte) {
  AttachedMachine pc(In(dir, machine::TimeMode::Virtual));
  dir.Put("data.bin", Patterned(4096));
  // A writer whose last bytes were served from memory, then a reader.
  const platform::FileHandle out = platform::CreateFile("out.bin");
  for (char c : std::string("abc")) platform::WriteFile(out, &c, 1);
  const platform::FileHandle in = platform::OpenFile("out.bin", platform::kReadOnly);
  char got[3] = {};
  for (char& c : got) platform::ReadFile(in, &c, 1);
  EXPECT_EQ(std::string(got, 3), "abc");
  EXPECT_EQ(platform::FilePosition(out), 3u);
  platform::CloseFile(in);
  platform::CloseFile(out);

  // A reader with bytes read ahead, then a writer that changes the next one.
  const platform::FileHandle reader = platform::OpenFile("data.bin", platform::kReadOnly);
  char byte = 0;
  platform::ReadFile(reader, &byte, 1);
  platform::ReadFile(reader, &byte, 1);
  const platform::FileHandle writer = platform::OpenFile("data.bin", platform::kWriteOnly);
  platform::SeekFile(writer, 2);
  platform::WriteFile(writer, "Q", 1);
  platform::ReadFile(reader, &byte, 1);
  EXPECT_EQ(byte, 'Q');
  EXPECT_EQ(platform::FilePosition(reader), 3u);
  platform::CloseFile(writer);
  platform::ReadFile(reader, &byte, 1);
  EXPECT_EQ(byte, Pattern(3));
  platform::CloseFile(reader);
}

TEST_F(BufferedRequests, WhatNoWindowServesGetsTheAnswerOfDos) {
  AttachedMachine pc(In(dir, machine::TimeMode::Virtual));
  const platform::FileHandle file = ReadingFromItsWindow();
  uint8_t byte = 0;
  const platform::FileHandle notOpen = 19;
  struct Case {
    const char* what;
    platform::FileHandle handle;
    bool write;
    uint32_t count;
    uint16_t error;
  };
  const Case cases[] = {
      {"no bytes from a handle that is not open", notOpen, false, 0, 6},
      {"a byte from a handle that is not open", notOpen, false, 1, 6},
      {"no bytes to a handle that is not open", notOpen, true, 0, 6},
      {"a byte to a file open for reading", file, true, 1, 5},
      {"no bytes from the open file", file, false, 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t done = 99;
    const uint16_t error =
        c.write ? platform::DosWrite(c.handle, &byte, c.count, done) : platform::DosRead(c.handle, &byte, c.count, done);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(done, 0u) << c.what;
  }
  EXPECT_EQ(platform::FilePosition(file), 2u);
  platform::CloseFile(file);
}

TEST_F(BufferedRequests, AByteBetweenTwoKeyTestsIsACallBetweenThem) {
  // Two empty key tests in a row are a polling loop: with no key ever to
  // come, the machine ends the program. A request between them breaks it.
  AttachedMachine pc(In(dir, machine::TimeMode::Virtual));
  const platform::FileHandle file = ReadingFromItsWindow();
  uint8_t byte = 0;
  uint16_t key = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(platform::BiosKeyWaiting(key));
    platform::ReadFile(file, &byte, 1);
  }
  EXPECT_EQ(platform::FilePosition(file), 5u);
  EXPECT_THROW(
      {
        platform::BiosKeyWaiting(key);
        platform::BiosKeyWaiting(key);
      },
      machine::ProgramEnd);
}

}  // namespace
