// A real sound file inserted with F4 and played with F5, heard through the
// headless host's audio file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pack_builder.h"
#include "run_jox.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

uint64_t ClockOfSample(uint64_t n) { return n * 1193181 / 44100; }

TEST(WavPlaybackSharedData, InsertedSoundPlaysItsSamplesAtItsRate) {
  char pattern[] = "/tmp/jox-ra1-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string wav = ReadAll(std::string(JOX_SHARED_DATA) + "/ra-1.wav");
  ASSERT_EQ(wav.size(), 7098u);
  std::ofstream(dir + "/ra-1.wav", std::ios::binary) << wav;
  std::ofstream(dir + "/t.pak", std::ios::binary) << BuildPack({{"readme.txt", "hello\n"}});

  const JoxRun run = RunJoxBinary(dir, "t.pak", "F4 \"ra-1.wav\" Enter \"sound/ra-1.wav\" Enter Right F5 +1000 Esc",
                                  "JOX_AUDIO_OUT=" + dir + "/out.wav env -u BLASTER");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string out = ReadAll(dir + "/out.wav").substr(44);
  std::filesystem::remove_all(dir);

  const uint32_t rate = static_cast<uint8_t>(wav[24]) | static_cast<uint8_t>(wav[25]) << 8;
  ASSERT_EQ(rate, 11025u);
  const uint64_t divisor = 1193181 / rate;
  const std::string samples = wav.substr(128, wav.size() - 512);
  // The tick that sends the last sample also turns the speaker off.
  const size_t heard = samples.size() - 1;
  const auto expected = [&](uint64_t firstTick, size_t n) -> uint8_t {
    const uint64_t clock = ClockOfSample(n);
    if (clock < firstTick) return 0x80;
    const uint64_t k = (clock - firstTick) / divisor;
    return k < heard ? static_cast<uint8_t>(samples[k]) : 0x80;
  };
  // Where the first audible sample shows bounds the clock of the first tick.
  const size_t firstOut = out.find_first_not_of('\x80');
  const size_t firstSample = samples.find_first_not_of('\x80');
  ASSERT_NE(firstOut, std::string::npos);
  ASSERT_GT(firstOut, 0u);
  const uint64_t latest = ClockOfSample(firstOut) - firstSample * divisor;
  int matches = 0;
  for (uint64_t firstTick = latest - ClockOfSample(1) - 1; firstTick <= latest; ++firstTick) {
    size_t n = 0;
    while (n < out.size() && static_cast<uint8_t>(out[n]) == expected(firstTick, n)) ++n;
    if (n == out.size()) ++matches;
  }
  EXPECT_GT(matches, 0) << "no start of the timer explains every output sample";
  // The sound took its length at its rate, then silence until Esc.
  EXPECT_GT(out.size(), static_cast<size_t>((latest + heard * divisor) * 44100 / 1193181));
}

}  // namespace
