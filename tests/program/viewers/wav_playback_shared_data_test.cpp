// A real sound file inserted with F4 and played with F5, heard through the
// headless host's audio file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "heard_sound.h"
#include "pack_builder.h"
#include "run_jox.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
  HeardSpan span;
  EXPECT_TRUE(HeardAtDivisor(out, samples, divisor, span));
  // The sound took its length at its rate, then silence until Esc.
  EXPECT_GT(out.size(), static_cast<size_t>(span.last * 44100 / 1193181));
}

}  // namespace
