/*
 * Checks the accounting of the DOS heap by giving a machine a small, known amount of conventional
 * memory and watching the free size. Blocks are taken and released through the platform calls,
 * with the requested size passed again on release. Running out ends the program with error 203,
 * which the tests catch as ProgramEnd, and the free size must then be unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <source_location>
#include <vector>

#include "machine/program_end.h"
#include "platform/attached_machine.h"
#include "platform/runtime.h"

namespace {

machine::MachineConfig WithMemory(uint32_t bytes) {
  machine::MachineConfig config;
  config.conventionalMemory = bytes;
  return config;
}

TEST(HeapAllocate, FreeSizeGoesDownAndBackUp) {
  AttachedMachine pc(WithMemory(200'000));
  EXPECT_EQ(platform::HeapFree(), 200'000u);
  void* buffer = platform::HeapAllocate(64'000);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(platform::HeapFree(), 136'000u);
  // Blocks are whole paragraphs.
  void* small = platform::HeapAllocate(1);
  EXPECT_EQ(platform::HeapFree(), 135'984u);
  // The release gets the requested size, 1, and must round it as the allocation did. Otherwise 16
  // bytes would be taken but fewer given back.
  platform::HeapRelease(small, 1);
  platform::HeapRelease(buffer, 64'000);
  EXPECT_EQ(platform::HeapFree(), 200'000u);
}

TEST(HeapAllocate, TheWholeFreeSizeCanBeTaken) {
  AttachedMachine pc(WithMemory(64'000));
  void* all = platform::HeapAllocate(64'000);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(platform::HeapFree(), 0u);
  // A block the program owns is real memory from end to end.
  static_cast<uint8_t*>(all)[63'999] = 1;
  platform::HeapRelease(all, 64'000);
}

TEST(HeapAllocate, BeyondTheFreeSizeIsRunTimeError203) {
  // The sizes run from one byte too many up to the top of 32 bits. Rounding 0xFFFFFFFF up to a
  // paragraph in 32 bits would wrap to 0, and the request would seem to fit.
  const uint32_t sizes[] = {64'001, 100'000, 0xFFFF'FFF0u, 0xFFFF'FFFFu};
  for (uint32_t size : sizes) {
    AttachedMachine pc(WithMemory(64'000));
    try {
      platform::HeapAllocate(size);
      ADD_FAILURE() << "allocated " << size;
    } catch (const machine::ProgramEnd& end) {
      EXPECT_EQ(end.exitCode, 203) << size;
      EXPECT_TRUE(end.report.starts_with("Runtime error 203 at ")) << end.report;
    }
    EXPECT_EQ(platform::HeapFree(), 64'000u) << size;
  }
}

TEST(HeapAllocate, ErrorNamesTheCallingLine) {
  AttachedMachine pc(WithMemory(16));
  std::string expected;
  try {
    // Kept on one line because the expected report carries the line of the allocation.
    expected = platform::RunErrorText(203, std::source_location::current()); platform::HeapAllocate(32);
  } catch (const machine::ProgramEnd& end) {
    EXPECT_EQ(end.report, expected);
    return;
  }
  ADD_FAILURE() << "allocated 32 bytes of 16";
}

TEST(HeapAllocate, ExhaustionAfterManyBlocks) {
  AttachedMachine pc(WithMemory(64'000));
  std::vector<void*> blocks;
  try {
    // Each request for 1000 bytes takes 1008. After 63 blocks 496 bytes are left, too few for
    // another, and the exception ends the loop.
    for (;;) blocks.push_back(platform::HeapAllocate(1'000));
  } catch (const machine::ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 203);
  }
  EXPECT_EQ(blocks.size(), 63u);  // 63 x 1008 bytes fit in 64000
  for (void* block : blocks) platform::HeapRelease(block, 1'000);
  EXPECT_EQ(platform::HeapFree(), 64'000u);
}

}  // namespace
