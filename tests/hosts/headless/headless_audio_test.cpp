/*
 * Checks the WAV file the headless host writes while a program drives the sound ports. The fixture
 * attaches a machine with a sound card, runs a lambda as the program and reads the file back.
 * Machine time is virtual, so the waits in a program fix the number of samples exactly, and the
 * tests can predict each one from the clock of the port writes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "headless_machine.h"
#include "hosts/audio_render.h"
#include "hosts/headless/headless_host.h"
#include "platform/ports.h"
#include "support/le_bytes.h"

namespace {

// The headless host with JOX_AUDIO_OUT, on a machine with a card at 220h.
class HeadlessAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::MachineConfig config;
    config.soundBlasterBase = 0x220;
    headless_.Attach({"", "", nullptr, headless_.dir + "/out.wav"}, config);
  }
  // The file is read while the host is still attached, so its header and samples must be complete
  // as soon as the run returns.
  std::string Run(const std::function<void()>& program) {
    headless_.run->Run(program);
    return headless_.scratch.Get("out.wav");
  }

  HeadlessMachine headless_{"jox-audio"};
};

TEST_F(HeadlessAudio, WritesAWavFileOfEightBitMonoAt44100) {
  EXPECT_TRUE(headless_.run->TheHost().PlaysAudio());
  const std::string wav = Run([] { platform::WaitMicroseconds(500'000); });
  // Half a second at 44100 samples a second is 22050 bytes, after a header of 44.
  ASSERT_EQ(wav.size(), 44u + 22050u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(GetLe(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(GetLe(wav, 16, 4), 16u);
  EXPECT_EQ(GetLe(wav, 20, 2), 1u);
  EXPECT_EQ(GetLe(wav, 22, 2), 1u);
  EXPECT_EQ(GetLe(wav, 24, 4), 44100u);
  EXPECT_EQ(GetLe(wav, 28, 4), 44100u);
  EXPECT_EQ(GetLe(wav, 32, 2), 1u);
  EXPECT_EQ(GetLe(wav, 34, 2), 8u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(GetLe(wav, 40, 4), 22050u);
  // With nothing playing, the samples all rest at 0x80, the middle of the unsigned 8-bit range.
  EXPECT_EQ(wav.find_first_not_of('\x80', 44), std::string::npos);
}

// Long enough that the host drains the stream while the program runs.
TEST_F(HeadlessAudio, HoldsEachDacLevelUntilTheNextWhileTheSpeakerIsOn) {
  constexpr int kSamples = 3 * machine::AudioStream::kBacklog;
  std::vector<uint64_t> times;
  uint64_t speakerOff = 0;
  const std::string wav = Run([&] {
    // 22Ch is the card's command port, 0Ch above its base. D1 turns the speaker on, D3 turns it
    // off, and 10 makes the next byte written the DAC level.
    platform::PortOut(0x22C, 0xD1);
    for (int i = 0; i < kSamples; ++i) {
      times.push_back(machine::Pit::ClocksAt(headless_.Machine().Now()));
      platform::PortOut(0x22C, 0x10);
      platform::PortOut(0x22C, static_cast<uint8_t>(i * 7));
      // Waits of 30 to 79 microseconds outlast one sample, about 22.7, so no level falls between
      // two samples.
      platform::WaitMicroseconds(static_cast<uint32_t>(30 + i % 50));
    }
    platform::PortOut(0x22C, 0xD3);
    speakerOff = machine::Pit::ClocksAt(headless_.Machine().Now());
    platform::WaitMicroseconds(1000);
  });
  ASSERT_GT(wav.size(), 44u);
  // Counts the levels set up to this sample's clock; the latest of them is the one heard. When
  // next is 3, level 2 is playing, which is 2 * 7 = 14.
  size_t next = 0;
  for (size_t n = 0; n + 44 < wav.size(); ++n) {
    const uint64_t clock = hosts::AudioRenderer::ClockOfSample(n);
    while (next < times.size() && times[next] <= clock) ++next;
    const uint8_t expected = (next == 0 || clock >= speakerOff) ? 0x80 : static_cast<uint8_t>((next - 1) * 7);
    ASSERT_EQ(static_cast<uint8_t>(wav[44 + n]), expected) << n;
  }
}

TEST_F(HeadlessAudio, APlainBeepIsASquareWave) {
  const std::string wav = Run([] {
    // Sets PIT channel 2 to a square wave, with the count sent low byte first: 0x0A92 is 2706.
    // Port 61h then opens the channel's gate and connects the speaker.
    platform::PortOut(0x43, 0xB6);
    platform::PortOut(0x42, 0x92);  // count 2706: 441 Hz
    platform::PortOut(0x42, 0x0A);
    platform::PortOut(0x61, 0x03);
    platform::WaitMicroseconds(100'000);
    platform::PortOut(0x61, 0x00);
  });
  ASSERT_EQ(wav.size(), 44u + 4410u);
  int high = 0, low = 0;
  for (size_t i = 44; i < wav.size(); ++i) {
    const uint8_t level = static_cast<uint8_t>(wav[i]);
    high += level == 0xC0;
    low += level == 0x40;
  }
  // A tenth of a second is 4410 samples, half of them high. The margin covers the period that the
  // end cuts short.
  EXPECT_NEAR(high, 2205, 60);
  EXPECT_NEAR(low, 2205, 60);
}

TEST(HeadlessAudioFile, ThatCannotBeCreatedIsRefused) {
  // The refusal comes when the host is made, before a program has run.
  EXPECT_THROW(hosts::MakeHeadlessHost({"", "", nullptr, "/nonexistent-dir/out.wav"}), std::runtime_error);
}

}  // namespace
