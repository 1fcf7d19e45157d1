#include "viewers/wav_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/browser.h"
#include "main/jox.h"
#include "main/program_state.h"
#include "pack/entry_types.h"
#include "pack/open_pack.h"
#include "pack/pack_directory.h"
#include "platform/files.h"
#include "program_fixture.h"
#include "sound/sound_blaster.h"
#include "support/pack_builder.h"
#include "toolkit/console.h"
#include "toolkit/graphics_buffer.h"
#include "wav_builder.h"

namespace {

// A .wav entry of `size` bytes: "RIFF", the rate at 24, every other byte a
// pattern that tells the offsets apart.
std::string Wav(size_t size, uint16_t rate, uint8_t shift = 0, const char* magic = "RIFF") {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + shift + i / 256) & 0xFF);
  data.replace(0, 4, std::string(magic, 4).substr(0, std::min<size_t>(4, size)));
  if (size >= 26) {
    data[24] = static_cast<char>(rate & 0xFF);
    data[25] = static_cast<char>(rate >> 8);
  }
  return data.substr(0, size);
}

std::string Bytes(const std::string& data, size_t from, size_t count) { return data.substr(from, count); }

// Byte strings compared without printing them whole.
::testing::AssertionResult Same(const std::string& got, const std::string& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
  return ::testing::AssertionFailure() << got.size() << " bytes against " << expected.size() << ", first difference at " << i;
}

class WavPlayerTest : public ProgramTest {
 protected:
  // Loads a pack of these entries with a card at 220h, as start-up leaves it.
  void Load(const std::vector<TestEntry>& entries, const std::string& keys = "") {
    entries_ = entries;
    WriteHostFile("t.pak", BuildPack(entries));
    soundBlaster_ = 0x220;
    Boot({"t.pak"}, keys);
    M().Audio().Listen();
    ASSERT_EQ(Run([] {
                ResetProgramState();
                DetectSoundBlaster();
                InitDsp(static_cast<uint16_t>((SbBasePort - 0x200) / 16));
                OpenPack();
                LoadDirectory();
                ClassifyEntries();
                // As the title screen leaves it: our own executable opens read-only.
                FileOpenMode = 0;
              }).exitCode,
              -1);
    biosHandler_ = M().GetVector(0x08);
    heapFree_ = M().Memory().Free();
  }

  // The samples the DSP took since the last call, and the times they came.
  std::string Played() {
    Collect();
    std::string samples;
    samples.swap(samples_);
    clocks_.clear();
    return samples;
  }
  void Collect() {
    std::vector<machine::AudioEvent> events;
    M().Audio().Take(events);
    for (const machine::AudioEvent& e : events)
      if (e.signal == machine::AudioSignal::DspLevel) {
        samples_ += static_cast<char>(e.value);
        clocks_.push_back(e.clock);
      }
  }

  // Idle as the machine was before the first sound.
  void ExpectIdle() {
    EXPECT_FALSE(SoundPlaying);
    EXPECT_EQ(SamplePosition, 0);
    EXPECT_EQ(M().GetVector(0x08), biosHandler_);
    EXPECT_EQ(M().Timer().Channel0Count(), 65536u);
    EXPECT_FALSE(M().SoundBlaster()->SpeakerOn());
    EXPECT_EQ(GraphicsBuffer, nullptr);
    EXPECT_EQ(M().Memory().Free(), heapFree_);
  }

  std::vector<TestEntry> entries_;
  std::string samples_;
  std::vector<uint64_t> clocks_;
  machine::InterruptHandler biosHandler_ = nullptr;
  uint32_t heapFree_ = 0;
};

TEST_F(WavPlayerTest, PlaysTheSizeMinus512BytesFromOffset128AtTheRate) {
  struct Case {
    size_t size;
    uint16_t rate;
    size_t samples;
  } cases[] = {{600, 11025, 88}, {70000, 22050, 64000}, {64000, 8000, 63488}, {64128, 44100, 64000}, {513, 19, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes at " + std::to_string(c.rate));
    const std::string wav = Wav(c.size, c.rate);
    Load({{"a.txt", "x"}, {"sound/a.wav", wav}});
    ASSERT_EQ(Directory.types[2], WavSound);
    PlayWav(2);
    EXPECT_TRUE(SoundPlaying);
    EXPECT_EQ(SampleCount, static_cast<int32_t>(c.samples));
    EXPECT_EQ(TimerDivisor, 1193181 / c.rate);
    EXPECT_EQ(M().Timer().Channel0Count(), 1193181u / c.rate);
    EXPECT_TRUE(M().SoundBlaster()->SpeakerOn());
    DelayMs(static_cast<uint32_t>(c.samples * 1000 / c.rate + 100));
    Collect();
    ASSERT_EQ(samples_.size(), c.samples);
    EXPECT_TRUE(Same(samples_, Bytes(wav, 128, c.samples)));
    // One sample per tick of the divisor's rate.
    for (size_t i = 1; i < clocks_.size(); ++i) ASSERT_EQ(clocks_[i] - clocks_[i - 1], 1193181u / c.rate) << i;
    ExpectIdle();
    Played();
  }
}

TEST_F(WavPlayerTest, ExactlyFiveHundredTwelveBytesEndsAtTheFirstTick) {
  Load({{"a.wav", Wav(512, 11025)}});
  PlayWav(1);
  EXPECT_TRUE(SoundPlaying);
  EXPECT_EQ(SampleCount, 0);
  DelayMs(1);
  EXPECT_TRUE(Same(Played(), ""));
  ExpectIdle();
}

TEST_F(WavPlayerTest, ShortEntriesAndRatesTooLowForTheTimerPlayNothing) {
  struct Case {
    size_t size;
    uint16_t rate;
  } cases[] = {{511, 11025}, {26, 11025}, {4, 0}, {0, 0}, {600, 0}, {600, 1}, {600, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes at " + std::to_string(c.rate));
    Load({{"a.wav", Wav(c.size, c.rate)}, {"b.txt", "after"}});
    PlayWav(1);
    ExpectIdle();
    DelayMs(200);
    EXPECT_TRUE(Same(Played(), ""));
  }
}

TEST_F(WavPlayerTest, EntryThatIsNotRiffStopsTheRunningSoundAndPlaysNothing) {
  Load({{"a.wav", Wav(30000, 11025)}, {"b.wav", Wav(30000, 11025, 1, "RIFX")}});
  PlayWav(1);
  DelayMs(500);
  const size_t before = Played().size();
  EXPECT_NEAR(static_cast<double>(before), 0.5 * 1193181 / 108, 1);
  PlayWav(2);
  EXPECT_LE(Played().size(), 11025u / 10 + 1);  // within the 100 ms wait
  ExpectIdle();
  DelayMs(1000);
  EXPECT_TRUE(Same(Played(), ""));
}

TEST_F(WavPlayerTest, AnotherSoundStopsTheFirstWithin100MsAndStartsFromItsBeginning) {
  const std::string a = Wav(40000, 11025, 0), b = Wav(9000, 22050, 99);
  Load({{"a.wav", a}, {"b.wav", b}});
  PlayWav(1);
  DelayMs(300);
  const uint64_t pressed = machine::Pit::ClocksAt(M().Now());
  PlayWav(2);
  Collect();
  // a's samples in order, ending within 100 ms of the second F5.
  ASSERT_FALSE(clocks_.empty());
  EXPECT_LE(clocks_.back(), pressed + machine::Pit::ClocksAt(100 * machine::kNsPerMs));
  const std::string first = Played();
  EXPECT_TRUE(Same(first, Bytes(a, 128, first.size())));
  EXPECT_EQ(SampleCount, 9000 - 512);
  DelayMs(1000);
  EXPECT_TRUE(Same(Played(), Bytes(b, 128, 9000 - 512)));
  ExpectIdle();
}

TEST_F(WavPlayerTest, F5TwiceBeforeTheFirstTickStillPlaysOneSoundAtATime) {
  const std::string a = Wav(2000, 8000, 0), b = Wav(2000, 8000, 50);
  Load({{"a.wav", a}, {"b.wav", b}});
  PlayWav(1);
  PlayWav(2);  // no time passed: a has sent nothing yet
  DelayMs(1000);
  EXPECT_TRUE(Same(Played(), Bytes(b, 128, 2000 - 512)));
  ExpectIdle();
}

TEST_F(WavPlayerTest, SixteenBitAndStereoSoundsPlayAsEightBitMonoAtTheirRate) {
  struct Case {
    uint16_t channels, bits;
    uint32_t rate;
    size_t frames, samples;
  } cases[] = {{1, 16, 22050, 33075, 33075}, {2, 16, 11025, 5000, 5000}, {2, 8, 44100, 3001, 3001},
               {1, 16, 8000, 70000, 64000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " x " + std::to_string(c.bits) + " bits at " + std::to_string(c.rate));
    const std::string data = PcmFrames(c.channels, c.bits, c.frames);
    Load({{"a.txt", "x"}, {"sound/a.wav", Riff(FormatChunk(1, c.channels, c.rate, c.bits) + Chunk("data", data))}});
    PlayWav(2);
    EXPECT_EQ(SampleCount, static_cast<int32_t>(c.samples));
    EXPECT_EQ(M().Timer().Channel0Count(), 1193181u / c.rate);
    DelayMs(static_cast<uint32_t>(c.samples * 1000 / c.rate + 100));
    Collect();
    // As long as the file says, one sample per tick.
    ASSERT_EQ(samples_.size(), c.samples);
    EXPECT_TRUE(Same(samples_, AsEightBitMono(data, c.channels, c.bits).substr(0, c.samples)));
    for (size_t i = 1; i < clocks_.size(); ++i) ASSERT_EQ(clocks_[i] - clocks_[i - 1], 1193181u / c.rate) << i;
    ExpectIdle();
    Played();
  }
}

TEST_F(WavPlayerTest, ConvertedSamplesComeFromTheDataChunkWhereverItLies) {
  const std::string data = PcmFrames(2, 16, 900);
  const std::string format = FormatChunk(1, 2, 22050, 16);
  // A format chunk with the two-byte extension some writers add.
  const std::string extended = Chunk("fmt ", format.substr(8) + Le(0, 2));
  struct Case {
    const char* name;
    std::string file;
    size_t frames;
  } cases[] = {
      {"list of odd length first", Riff(Chunk("LIST", "INFOabc") + format + Chunk("data", data)), 900},
      {"fact between", Riff(extended + Chunk("fact", Le(900, 4)) + Chunk("data", data)), 900},
      {"chunk after the data", Riff(format + Chunk("data", data) + Chunk("cue ", std::string(600, 'c'))), 900},
      {"data longer than the entry", Riff(format + Chunk("data", data)).substr(0, 44 + 4 * 500 + 3), 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load({{"a.wav", c.file}});
    PlayWav(1);
    DelayMs(200);
    EXPECT_TRUE(Same(Played(), AsEightBitMono(data, 2, 16).substr(0, c.frames)));
    ExpectIdle();
  }
}

TEST_F(WavPlayerTest, EightBitMonoWithItsFormatChunkPlaysAsStored) {
  // The usual 44-byte header: the samples still count from offset 128.
  const std::string wav = Riff(FormatChunk(1, 1, 11025, 8) + Chunk("data", PcmFrames(1, 8, 4000)));
  Load({{"a.wav", wav}});
  PlayWav(1);
  EXPECT_EQ(SampleCount, static_cast<int32_t>(wav.size() - 512));
  DelayMs(1000);
  EXPECT_TRUE(Same(Played(), Bytes(wav, 128, wav.size() - 512)));
  ExpectIdle();
}

TEST_F(WavPlayerTest, FormatsItCannotPlayStopTheRunningSoundAndPlayNothing) {
  const std::string data(4000, '\x40');
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"adpcm", Riff(FormatChunk(2, 1, 22050, 4) + Chunk("data", data))},
      {"float", Riff(FormatChunk(3, 1, 22050, 32) + Chunk("data", data))},
      {"extensible", Riff(FormatChunk(0xFFFE, 2, 22050, 16) + Chunk("data", data))},
      {"24-bit", Riff(FormatChunk(1, 1, 22050, 24) + Chunk("data", data))},
      {"no channels", Riff(FormatChunk(1, 0, 22050, 16) + Chunk("data", data))},
      {"three channels", Riff(FormatChunk(1, 3, 22050, 16) + Chunk("data", data))},
      {"rate too low", Riff(FormatChunk(1, 1, 18, 16) + Chunk("data", data))},
      {"rate too high", Riff(FormatChunk(1, 1, 96000, 16) + Chunk("data", data))},
      {"no data chunk", Riff(FormatChunk(1, 1, 22050, 16) + Chunk("junk", data))},
      {"data before the format", Riff(Chunk("data", data) + FormatChunk(1, 1, 22050, 16))},
      {"format cut short", Riff(Chunk("fmt ", Le(1, 2) + Le(1, 2) + Le(22050, 4)) + Chunk("data", data))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load({{"a.wav", Wav(30000, 11025)}, {"b.wav", c.file}});
    PlayWav(1);
    DelayMs(300);
    EXPECT_GT(Played().size(), 3000u);
    PlayWav(2);
    Played();
    ExpectIdle();
    DelayMs(500);
    EXPECT_TRUE(Same(Played(), ""));
  }
}

uint32_t gChainedAt[2000];
int gChains = 0;
machine::Machine* gMachine = nullptr;
// Stands in for the saved handler: notes the tick and acknowledges.
void RecordingHandler() {
  gChainedAt[gChains++] = static_cast<uint32_t>(SamplePosition);
  gMachine->BiosTimerTick();
}

TEST_F(WavPlayerTest, SavedHandlerRunsOncePer65536Clocks) {
  Load({{"a.wav", Wav(64512, 11025)}});
  gChains = 0;
  gMachine = &M();
  M().SetVector(0x08, RecordingHandler);
  PlayWav(1);
  EXPECT_EQ(TimerDivisor, 108);
  DelayMs(6000);
  EXPECT_EQ(M().GetVector(0x08), RecordingHandler);
  // Each tick sends its sample before it chains, so the position counts ticks.
  ASSERT_GT(gChains, 100);
  int gaps606 = 0;
  // After the end the position reads 0 again.
  for (int i = 1; i < gChains && gChainedAt[i] != 0; ++i) {
    const uint32_t gap = gChainedAt[i] - gChainedAt[i - 1];
    ASSERT_TRUE(gap == 607 || gap == 606) << i << ": " << gap;
    gaps606 += gap == 606;
  }
  EXPECT_GT(gaps606, 0);
  EXPECT_LT(gaps606, gChains / 3);
  EXPECT_EQ(gChainedAt[0], 607u);
}

TEST_F(WavPlayerTest, BiosClockKeepsEighteenPointTwoTicksASecondWhilePlaying) {
  Load({{"a.wav", Wav(64512, 11025)}});
  DelayMs(100);
  const uint32_t before = M().BiosTicks();
  PlayWav(1);
  DelayMs(5000);
  EXPECT_TRUE(SoundPlaying);
  EXPECT_NEAR(static_cast<double>(M().BiosTicks() - before), 5.0 * 1193181 / 65536, 1);
}

TEST_F(WavPlayerTest, KeysKeepWorkingWhileASoundPlays) {
  // The highlight to entry 1; F5 starts the sound, Down twice moves it on.
  Load({{"a.wav", Wav(64512, 11025)}, {"b.txt", "b"}, {"c.txt", "c"}}, "Left Left F5 +300 Down +300 Down +300 Esc");
  ASSERT_EQ(Run(BrowseEntries).exitCode, -1);
  EXPECT_TRUE(SoundPlaying);  // 5.8 s of sound, 0.9 s of keys
  // Every tick of the 0.9 s of key waits (and of the redraws' retrace waits) sent its sample.
  const size_t played = Played().size();
  EXPECT_GE(played, 9943u);
  EXPECT_LE(played, 11048u);
  // The highlight's marker is on the third entry now.
  std::string marked;
  for (int row = 0; row < 25; ++row)
    if (Row(row).find('\xAF') != std::string::npos) marked = Row(row);
  EXPECT_NE(marked.find("c.txt"), std::string::npos) << marked;
}

TEST_F(WavPlayerTest, ACommandRunsWhileASoundPlays) {
  // F1 extracts the second entry while the first plays on.
  Load({{"a.wav", Wav(64512, 11025)}, {"b.txt", "bee"}, {"c.txt", "c"}}, "Left Left F5 +200 Down F1 +200 Enter +200 Esc");
  ASSERT_EQ(Run(BrowseEntries).exitCode, -1);
  EXPECT_EQ(ReadHostFile("b.txt"), "bee");
  EXPECT_TRUE(SoundPlaying);
  EXPECT_GE(Played().size(), 6600u);  // 0.6 s of ticks, each with its sample
}

TEST_F(WavPlayerTest, EscWhilePlayingLeavesTimerVectorAndSpeakerAsBefore) {
  WriteHostFile("t.pak", BuildPack({{"a.wav", Wav(64512, 11025)}}));
  soundBlaster_ = 0x220;
  Boot({"t.pak"}, "F5 +500 Esc");
  M().Audio().Listen();
  biosHandler_ = M().GetVector(0x08);
  heapFree_ = M().Memory().Free();
  const Ended end = Run(RunJox);
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_GT(Played().size(), 5000u);
  ExpectIdle();
}

// The program ends inside the player with its buffer taken; the machine
// gives the buffer back as it goes, as DOS frees an ended program's memory.
// The program's state is reset as for a next run, so that the sanitizer
// build's leak check sees a buffer left behind.
TEST_F(WavPlayerTest, SamplesPastTheEndOfThePackEndWithReadError) {
  const std::string wav = Wav(2000, 11025);
  WriteHostFile("t.pak", Header("PACK", 12, 64) + Record("cut.wav", 76, 2000) + wav.substr(0, 700));
  soundBlaster_ = 0x220;
  Boot({"t.pak"}, "F5 +100 Esc");
  const Ended end = Run(RunJox);
  EXPECT_EQ(end.exitCode, 100);
  EXPECT_NE(end.report.find("Runtime error 100"), std::string::npos) << end.report;
  ResetProgramState();
}

}  // namespace
