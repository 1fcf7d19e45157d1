// 16-bit sounds of a real game, as Debian ships them, played with F5 and
// heard through the headless host's audio file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "heard_sound.h"
#include "run_jox.h"
#include "support/pack_builder.h"
#include "support/scratch_directory.h"
#include "wav_builder.h"

namespace {

using jox_test::ReadFileBytes;

struct Sound {
  const char* name;
  uint16_t channels;
  uint32_t rate;
  double seconds;  // as the file says
};

class WavPlaybackGameSounds : public ::testing::Test {
 protected:
  // The file as entry 5 of a pack, F5 on it, the audio file's samples back.
  std::string Play(const std::string& wav) {
    std::vector<TestEntry> entries = NumberedEntries(4);
    entries.push_back({"sound/s.wav", wav});
    scratch_.Put("t.pak", BuildPack(entries));
    const JoxRun run = RunJoxBinary(dir_, "t.pak", "F5 +3000 Esc", "JOX_AUDIO_OUT=" + dir_ + "/out.wav env -u BLASTER");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    return scratch_.Get("out.wav").substr(44);
  }

  // Heard as the file's frames made 8-bit mono, at its rate, as long as it says.
  void ExpectHeard(const std::string& wav, const Sound& s) {
    ASSERT_EQ(wav.substr(22, 2), Le(s.channels, 2));
    ASSERT_EQ(wav.substr(24, 4), Le(s.rate, 4));
    ASSERT_EQ(wav.substr(34, 2), Le(16, 2));
    const std::string data = DataChunkOf(wav);
    ASSERT_NEAR(static_cast<double>(data.size()) / (2 * s.channels) / s.rate, s.seconds, 0.001);
    const std::string out = Play(wav);
    HeardSpan span;
    const uint64_t divisor = 1193181 / s.rate;
    EXPECT_TRUE(HeardAtDivisor(out, AsEightBitMono(data, s.channels, 16), divisor, span));
    EXPECT_NEAR(static_cast<double>(span.last - span.first) / 1193181, s.seconds, s.seconds / 100);
  }

  jox_test::ScratchDirectory scratch_{"jox-sounds"};
  const std::string dir_ = scratch_.Path();
};

TEST_F(WavPlaybackGameSounds, SixteenBitMonoSoundsLastAsLongAsTheirFilesSay) {
  const Sound sounds[] = {{"rune22.wav", 1, 22050, 1.525}, {"coilgun.wav", 1, 44100, 0.664}};
  for (const Sound& s : sounds) {
    SCOPED_TRACE(s.name);
    ExpectHeard(ReadFileBytes(std::string(JOX_GAME_SOUNDS) + "/" + s.name), s);
  }
}

TEST_F(WavPlaybackGameSounds, AStereoSoundMadeBySoxHearsBothChannels) {
  // Left the sound, right the same sound backwards.
  const std::string source = std::string(JOX_GAME_SOUNDS) + "/rune22.wav";
  const std::string command = "sox " + ShellQuote(source) + " " + dir_ + "/back.wav reverse && sox -M " +
                              ShellQuote(source) + " " + dir_ + "/back.wav " + dir_ + "/stereo.wav";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string stereo = ReadFileBytes(dir_ + "/stereo.wav");
  const std::string data = DataChunkOf(stereo);
  ASSERT_NE(AsEightBitMono(data, 2, 16), AsEightBitMono(DataChunkOf(ReadFileBytes(source)), 1, 16));
  ExpectHeard(stereo, {"stereo", 2, 22050, 1.525});
}

}  // namespace
