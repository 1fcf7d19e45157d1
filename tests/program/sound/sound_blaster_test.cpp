/*
 * Checks the Sound Blaster code by the exact sequence of port reads and writes it makes.
 * BootWithCard starts a machine with or without a card, Trace records the accesses of one call,
 * and ExpectTrace compares them with a list built from In, Out and FoundAt. The boot has to come
 * first, because it replaces the machine that a scripted card or a tracer is attached to. The last
 * test runs the built program instead and reads the start-up line it prints.
 */
#include "sound/sound_blaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/jox.h"
#include "program_fixture.h"
#include "run_jox.h"
#include "support/scratch_directory.h"

namespace {

using Access = machine::PortAccess;

// For a read, the value is what the port gave back; for a write, what was sent.
Access In(uint16_t port, uint8_t value) { return {false, port, value}; }
Access Out(uint16_t port, uint8_t value) { return {true, port, value}; }

// Comparing accesses as text makes a failure readable, for example "out 226 01".
std::string Show(const Access& a) {
  char text[32];
  std::snprintf(text, sizeof text, "%s %03X %02X", a.write ? "out" : "in ", a.port, a.value);
  return text;
}

// The probe of one base that answers: ready at once, reset, AAh at once.
std::vector<Access> FoundAt(uint16_t base) {
  const auto p = [base](int offset) { return static_cast<uint16_t>(base + offset); };
  // For base 220h the ports are 22Ch for commands and write status, 226h for reset, 22Eh for read
  // status and 22Ah for data. 7Fh has bit 7 clear, which means the card is ready for a command.
  std::vector<Access> t = {In(p(0xC), 0x7F), In(p(0xC), 0x7F), Out(p(0xC), 0xD3), In(p(6), 0xFF), Out(p(6), 1)};
  // These reads stand between writing 1 and 0 to the reset port, which holds the reset for a
  // moment.
  for (int i = 0; i < 4; ++i) t.push_back(In(p(6), 0xFF));
  t.insert(t.end(), {Out(p(6), 0), In(p(0xE), 0xFF), In(p(0xA), 0xAA)});
  return t;
}

class SoundBlasterTest : public ProgramTest {
 protected:
  void BootWithCard(std::optional<uint16_t> base) {
    // Must be set before Boot, which copies it into the machine's configuration.
    soundBlaster_ = base;
    Boot({}, "");
    // The program's variables are not part of the machine, so what an earlier test detected has to
    // be cleared by hand.
    SbPresent = false;
    SbBasePort = kSbDefaultPort;
  }
  // Every port access of f, in order.
  std::vector<Access> Trace(const std::function<void()>& f) {
    std::vector<Access> trace;
    M().Bus().SetTracer([&](const Access& a) { trace.push_back(a); });
    f();
    // The tracer refers to the local trace, so it has to go before this returns.
    M().Bus().SetTracer(nullptr);
    return trace;
  }
  // A card of our own at 210h: `reads` gives what each of its ports reads.
  void ScriptedCardAt210(std::function<uint8_t(uint16_t)> reads) {
    // The handler keeps its own copy of `reads`. Writes get no handler: they show up in the trace
    // but change nothing the card reads back.
    M().Bus().Attach(0x210, 0x21F, {[reads](uint16_t port, uint64_t) { return reads(port); }, {}});
  }
  // A failed ASSERT leaves only this helper, at the first difference; the checks after the call
  // still run.
  static void ExpectTrace(const std::vector<Access>& got, const std::vector<Access>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(Show(got[i]), Show(expected[i])) << "access " << i;
  }
};

TEST_F(SoundBlasterTest, CardAt220IsFoundAfter210IsLeftUntouched) {
  BootWithCard(0x220);
  const std::vector<Access> trace = Trace(DetectSoundBlaster);
  // FFh has bit 7 set, so the port looks busy on all 513 polls and the base is given up before
  // anything is written to it.
  std::vector<Access> expected(513, In(0x21C, 0xFF));
  const std::vector<Access> found = FoundAt(0x220);
  expected.insert(expected.end(), found.begin(), found.end());
  ExpectTrace(trace, expected);
  EXPECT_TRUE(SbPresent);
  EXPECT_EQ(SbBasePort, 0x220);
}

TEST_F(SoundBlasterTest, WithoutACardEveryBaseIsOnlyRead) {
  BootWithCard(std::nullopt);
  const std::vector<Access> trace = Trace(DetectSoundBlaster);
  std::vector<Access> expected;
  for (uint16_t base = 0x210; base <= 0x260; base = static_cast<uint16_t>(base + 0x10))
    expected.insert(expected.end(), 513, In(static_cast<uint16_t>(base + 0xC), 0xFF));
  ExpectTrace(trace, expected);
  EXPECT_FALSE(SbPresent);
  // The port is left at the last base tried, so only SbPresent tells whether a card was found.
  EXPECT_EQ(SbBasePort, 0x260);
}

TEST_F(SoundBlasterTest, AResetWithoutDataGetsTheSavedBytesBackAndProbingGoesOn) {
  BootWithCard(0x220);
  // 01h at 21Ch looks ready, so the reset is tried; 00h at 21Eh never reports data.
  ScriptedCardAt210([](uint16_t port) -> uint8_t { return port == 0x216 ? 0x5A : port == 0x21C ? 0x01 : 0x00; });
  const std::vector<Access> trace = Trace(DetectSoundBlaster);
  std::vector<Access> expected = {In(0x21C, 0x01), In(0x21C, 0x01), Out(0x21C, 0xD3), In(0x216, 0x5A), Out(0x216, 1)};
  expected.insert(expected.end(), 4, In(0x216, 0x5A));
  expected.push_back(Out(0x216, 0));
  // 16 attempts of 513 polls each, 8208 reads, before the base is given up.
  expected.insert(expected.end(), 16 * 513, In(0x21E, 0x00));
  // Both ports get back the bytes read from them before the reset, 21Ch first.
  expected.insert(expected.end(), {Out(0x21C, 0x01), Out(0x216, 0x5A)});
  const std::vector<Access> found = FoundAt(0x220);
  expected.insert(expected.end(), found.begin(), found.end());
  ExpectTrace(trace, expected);
  EXPECT_TRUE(SbPresent);
  EXPECT_EQ(SbBasePort, 0x220);
}

TEST_F(SoundBlasterTest, AnAnswerOtherThanAAIsPassedOverWithNothingRestored) {
  BootWithCard(0x230);
  // Data waits only after 700 polls: the second attempt sees it.
  int polls = 0;
  ScriptedCardAt210([&polls](uint16_t port) -> uint8_t {
    if (port == 0x21E) return ++polls > 700 ? 0x80 : 0x00;
    return 0x00;
  });
  const std::vector<Access> trace = Trace(DetectSoundBlaster);
  std::vector<Access> expected = {In(0x21C, 0x00), In(0x21C, 0x00), Out(0x21C, 0xD3), In(0x216, 0x00), Out(0x216, 1)};
  expected.insert(expected.end(), 4, In(0x216, 0x00));
  expected.push_back(Out(0x216, 0));
  // The first attempt uses up 513 polls; the 701st read, number 188 of the second attempt, has bit
  // 7 set. The data port then gives 00h instead of AAh, and the probe moves on to 220h without
  // writing to 210h's ports again.
  expected.insert(expected.end(), 700, In(0x21E, 0x00));
  expected.insert(expected.end(), {In(0x21E, 0x80), In(0x21A, 0x00)});
  expected.insert(expected.end(), 513, In(0x22C, 0xFF));
  const std::vector<Access> found = FoundAt(0x230);
  expected.insert(expected.end(), found.begin(), found.end());
  ExpectTrace(trace, expected);
  EXPECT_EQ(SbBasePort, 0x230);
}

TEST_F(SoundBlasterTest, InitDspSetsThePortsAndResetsWithTenMillisecondWaits) {
  BootWithCard(0x220);
  const uint64_t before = M().Now();
  bool answered = false;
  // The argument is the middle digit of the base: 2 gives 220h, and so reset port 226h.
  const std::vector<Access> trace = Trace([&] { answered = InitDsp(2); });
  EXPECT_TRUE(answered);
  // This is the machine's own clock, so the two waits add up to exactly 20 ms.
  EXPECT_EQ(M().Now() - before, 20 * machine::kNsPerMs);
  EXPECT_EQ(DspResetPort, 0x226);
  EXPECT_EQ(DspReadDataPort, 0x22A);
  EXPECT_EQ(DspWritePort, 0x22C);
  EXPECT_EQ(DspWriteStatusPort, 0x22C);
  EXPECT_EQ(DspReadStatusPort, 0x22E);
  ExpectTrace(trace, {Out(0x226, 1), Out(0x226, 0), In(0x22E, 0xFF), In(0x22A, 0xAA)});
  // A second look finds no data: false, and the data port is not read.
  EXPECT_FALSE(InitDsp(3));
}

TEST_F(SoundBlasterTest, DriverCommandsReachTheDsp) {
  BootWithCard(0x240);
  // Done outside the trace, so the reset does not appear in the expected accesses.
  InitDsp(4);
  const std::vector<Access> trace = Trace([] {
    SpeakerOn();
    OutputSample(0x9C);
    SpeakerOff();
  });
  // Before each byte the write status is read once, and 7Fh says ready. A sample takes two bytes,
  // command 10h and then the value.
  ExpectTrace(trace, {In(0x24C, 0x7F), Out(0x24C, 0xD1), In(0x24C, 0x7F), Out(0x24C, 0x10), In(0x24C, 0x7F),
                      Out(0x24C, 0x9C), In(0x24C, 0x7F), Out(0x24C, 0xD3)});
  EXPECT_EQ(M().SoundBlaster()->Level(), 0x9C);
  EXPECT_FALSE(M().SoundBlaster()->SpeakerOn());
}

TEST_F(SoundBlasterTest, StartUpReportsTheCardItFound) {
  BootWithCard(0x250);
  // Started without arguments, the program ends with code 1 after its syntax text, but the card is
  // detected and its ports are set before that.
  EXPECT_EQ(Run(StartUp).exitCode, 1);
  EXPECT_NE(Echoed().find("Result:\n\nSoundBlaster found at 0x250\n\nSyntax incorrect:"), std::string::npos) << Echoed();
  EXPECT_EQ(DspResetPort, 0x256);
}

// The card the launcher gives the machine, as the start-up line shows it.
TEST(SoundBlasterSetting, BlasterAndTheAudioOutputDecideTheCard) {
  const jox_test::ScratchDirectory scratch("jox-blaster");
  const std::string& dir = scratch.Path();
  struct Case {
    // The text is put in front of the program's path on an env command line, so it may hold
    // assignments or another env command that removes BLASTER. An unset BLASTER leaves the choice
    // to JOX_AUDIO_OUT; one that is set but empty, or has no A field, means no card even with an
    // audio output.
    std::string environment, line;
    int exitCode;
  } cases[] = {
      {"env -u BLASTER", "Sound Blaster NOT found. No WAV file support!", 1},
      {"JOX_AUDIO_OUT=" + dir + "/a.wav env -u BLASTER", "SoundBlaster found at 0x220", 1},
      {"BLASTER='A240 I5 D1'", "SoundBlaster found at 0x240", 1},
      {"BLASTER= JOX_AUDIO_OUT=" + dir + "/a.wav", "Sound Blaster NOT found. No WAV file support!", 1},
      {"BLASTER='I5 D1 T3' JOX_AUDIO_OUT=" + dir + "/a.wav", "Sound Blaster NOT found. No WAV file support!", 1},
      {"BLASTER=A3D0", "jox: BLASTER's A field must be a port base from 200 to 2F0 in steps of 10 (such as A220), not 'A3D0'", 64},
  };
  for (const Case& c : cases) {
    const JoxRun run = RunJoxBinary(dir, "", "", c.environment);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.environment;
    // The added line break makes the match run to the end of the printed line.
    EXPECT_NE(run.out.find(c.line + "\n"), std::string::npos) << c.environment << "\n" << run.out;
  }
}

}  // namespace
