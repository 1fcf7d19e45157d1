// One-byte requests that the DOS buffers serve alone still make safe
// points: a tick that falls due between them is delivered at one of them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/attached_machine.h"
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

}  // namespace
