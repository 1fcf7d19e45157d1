// A real sound file inserted with F4 and played with F5, heard through the
// headless host's audio file.
#include <gtest/gtest.h>

#include <string>

#include "heard_sound.h"
#include "run_jox.h"
#include "support/pack_builder.h"
#include "support/scratch_directory.h"

namespace {

TEST(WavPlaybackSharedData, InsertedSoundPlaysItsSamplesAtItsRate) {
  const jox_test::ScratchDirectory scratch("jox-ra1");
  const std::string& dir = scratch.Path();
  const std::string wav = jox_test::ReadFileBytes(std::string(JOX_SHARED_DATA) + "/ra-1.wav");
  ASSERT_EQ(wav.size(), 7098u);
  scratch.Put("ra-1.wav", wav);
  scratch.Put("t.pak", BuildPack({{"readme.txt", "hello\n"}}));

  const JoxRun run = RunJoxBinary(dir, "t.pak", "F4 \"ra-1.wav\" Enter \"sound/ra-1.wav\" Enter Right F5 +1000 Esc",
                                  "JOX_AUDIO_OUT=" + dir + "/out.wav env -u BLASTER");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string out = scratch.Get("out.wav").substr(44);

  const uint32_t rate = GetLe(wav, 24, 2);
  ASSERT_EQ(rate, 11025u);
  const uint64_t divisor = 1193181 / rate;
  const std::string samples = wav.substr(128, wav.size() - 512);
  HeardSpan span;
  EXPECT_TRUE(HeardAtDivisor(out, samples, divisor, span));
  // The sound took its length at its rate, then silence until Esc.
  EXPECT_GT(out.size(), static_cast<size_t>(span.last * 44100 / 1193181));
}

}  // namespace
