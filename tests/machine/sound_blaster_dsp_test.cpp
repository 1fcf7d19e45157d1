/*
 * Checks the Sound Blaster's DSP through the machine's ports and the audio stream it writes to.
 * Offsets from the card's base select the port: 6 resets, A reads data, C takes commands and E
 * tells in bit 7 whether data waits. Speaker and level changes become stream events stamped in
 * timer clocks, which a host collects with Take after Listen.
 */
#include "machine/sound_blaster_dsp.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"

namespace {

machine::MachineConfig CardAt(uint16_t base) {
  machine::MachineConfig config;
  config.soundBlasterBase = base;
  return config;
}

// The 1 holds the card in reset and the 0 releases it; the release is what makes the AA answer
// available.
void Reset(machine::Machine& m, uint16_t base) {
  m.Out(static_cast<uint16_t>(base + 6), 1);
  m.Out(static_cast<uint16_t>(base + 6), 0);
}

TEST(SoundBlasterDsp, AnswersAResetWithAAOnce) {
  machine::Machine m(CardAt(0x240));
  EXPECT_EQ(m.In(0x24E) & 0x80, 0);  // nothing waits before a reset
  m.Out(0x246, 1);
  EXPECT_EQ(m.In(0x24E) & 0x80, 0);  // nor while the reset is held
  m.Out(0x246, 0);
  EXPECT_EQ(m.In(0x24E) & 0x80, 0x80);
  EXPECT_EQ(m.In(0x24A), 0xAA);
  EXPECT_EQ(m.In(0x24E) & 0x80, 0);
  EXPECT_EQ(m.In(0x24C) & 0x80, 0);  // always ready for a byte
  EXPECT_EQ(m.In(0x246), 0xFF);
}

TEST(SoundBlasterDsp, NoCardAndOtherBasesReadFF) {
  machine::Machine none(machine::MachineConfig{});
  machine::Machine card(CardAt(0x220));
  for (uint16_t port = 0x210; port < 0x270; ++port) {
    EXPECT_EQ(none.In(port), 0xFF) << std::hex << port;
    if (port < 0x220 || port > 0x22F) {
      EXPECT_EQ(card.In(port), 0xFF) << std::hex << port;
    }
  }
  EXPECT_EQ(none.SoundBlaster(), nullptr);
  ASSERT_NE(card.SoundBlaster(), nullptr);
  EXPECT_EQ(card.SoundBlaster()->Base(), 0x220);
}

TEST(SoundBlasterDsp, WritesSpeakerAndSamplesToTheAudioStreamInTimerClocks) {
  machine::Machine m(CardAt(0x220));
  m.Audio().Listen();
  m.Time().AdvanceTo(1'000'000);
  m.Out(0x22C, 0xD1);
  m.Out(0x22C, 0x10);
  m.Time().AdvanceTo(2'000'000);
  // This sample completes the command sent at 1 ms, and its event carries the 2 ms of this byte.
  m.Out(0x22C, 0x5A);
  m.Out(0x22C, 0x10);
  m.Out(0x22C, 0xD1);  // the sample byte, not a command
  m.Out(0x22C, 0xD3);
  m.Out(0x22C, 0xD3);  // no change, no event
  std::vector<machine::AudioEvent> events;
  m.Audio().Take(events);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].signal, machine::AudioSignal::DspSpeaker);
  EXPECT_EQ(events[0].value, 1u);
  EXPECT_EQ(events[0].clock, machine::Pit::ClocksAt(1'000'000));
  EXPECT_EQ(events[1].signal, machine::AudioSignal::DspLevel);
  EXPECT_EQ(events[1].value, 0x5Au);
  EXPECT_EQ(events[1].clock, machine::Pit::ClocksAt(2'000'000));
  EXPECT_EQ(events[2].signal, machine::AudioSignal::DspLevel);
  EXPECT_EQ(events[2].value, 0xD1u);
  EXPECT_EQ(events[3].signal, machine::AudioSignal::DspSpeaker);
  EXPECT_EQ(events[3].value, 0u);
  EXPECT_EQ(m.SoundBlaster()->Level(), 0xD1);
}

TEST(SoundBlasterDsp, AResetTurnsTheSpeakerOffAndForgetsAHalfCommand) {
  machine::Machine m(CardAt(0x220));
  m.Out(0x22C, 0xD1);
  // Leaves the command waiting for its sample. If the reset kept it, the next 0xD1 would be taken
  // as that sample and the speaker would stay off.
  m.Out(0x22C, 0x10);
  Reset(m, 0x220);
  EXPECT_FALSE(m.SoundBlaster()->SpeakerOn());
  m.Out(0x22C, 0xD1);  // a command again
  EXPECT_TRUE(m.SoundBlaster()->SpeakerOn());
  // 0x80 is the middle of an unsigned 8-bit sample, which is silence.
  EXPECT_EQ(m.SoundBlaster()->Level(), 0x80);
}

TEST(AudioStream, KeepsNothingUntilAHostListens) {
  machine::Machine m(CardAt(0x220));
  m.Out(0x22C, 0xD1);
  m.Audio().Listen();
  // Gives the one event kept: 0xD1 came before Listen and left none.
  m.Out(0x22C, 0xD3);
  std::vector<machine::AudioEvent> events;
  m.Audio().Take(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].value, 0u);
}

TEST(AudioStream, CallsTheBacklogHandlerEveryFewThousandEvents) {
  machine::AudioStream stream;
  int calls = 0;
  stream.Listen([&] { ++calls; });
  // Nothing takes the events, yet the handler runs once for each full kBacklog; the 5 left over
  // are too few for a fourth call.
  for (size_t i = 0; i < 3 * machine::AudioStream::kBacklog + 5; ++i) stream.Write(i, machine::AudioSignal::DspLevel, 0);
  EXPECT_EQ(calls, 3);
}

}  // namespace
