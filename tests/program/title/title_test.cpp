#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <functional>
#include <vector>

#include "frame_recorder.h"
#include "pcx_builder.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/runtime.h"
#include "program_fixture.h"
#include "run_jox.h"
#include "support/pack_builder.h"
#include "title/ripple.h"
#include "title/sine_table.h"
#include "title/title_screen.h"
#include "toolkit/console.h"
#include "toolkit/graphics_buffer.h"
#include "toolkit/scan_codes.h"
#include "toolkit/screen.h"

namespace {

constexpr uint32_t kTableBytes = 3600 * sizeof(double);

// Picture pixel (x, y): runs of four, different in every row and column group.
uint8_t PicturePixel(int x, int y) { return static_cast<uint8_t>(1 + (x / 4 + 3 * y) % 180); }

std::string TitlePcx() {
  std::string data;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; x += 4) {
      data += '\xC4';
      data += static_cast<char>(PicturePixel(x, y));
    }
  return PcxFile(data);
}

class TitleTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    AllocSineTable();
  }
  void TearDown() override {
    FreeSineTable();
    ProgramTest::TearDown();
  }
};

using TitleRunTest = ProgramTest;

std::vector<int> FirstFrameShifts() {
  std::vector<int> shifts;
  for (uint16_t j = kBandTop; j <= kBandBottom; ++j) shifts.push_back(RowShift(Ripple{}, j));
  return shifts;
}

}  // namespace

TEST_F(TitleTest, TableHoldsTheSines) {
  for (int32_t k : {1, 2, 27, 64, 1800, 3600}) EXPECT_NEAR(SineEntry(k), std::sin(0.1 * (k - 1)), 1e-9) << k;
}

TEST_F(TitleTest, FirstFrameBendsTheBandInOneArc) {
  const std::vector<int> shifts = FirstFrameShifts();
  EXPECT_EQ(shifts.front(), 1);  // row 55: entry 27, sin 2.6
  EXPECT_EQ(shifts.back(), 0);   // row 131: entry 64, sin 6.3
  EXPECT_EQ(RowShift(Ripple{}, 97), -2);
  // Down from 1 through 0 and -1 to -2, and back up to 0, one step at a time.
  const auto lowest = std::min_element(shifts.begin(), shifts.end());
  EXPECT_EQ(*lowest, -2);
  EXPECT_TRUE(std::is_sorted(shifts.begin(), lowest, std::greater<>()));
  EXPECT_TRUE(std::is_sorted(lowest, shifts.end()));
  for (int s : {1, 0, -1, -2}) EXPECT_NE(std::find(shifts.begin(), lowest + 1, s), lowest + 1) << s;
}

TEST_F(TitleTest, StrengthSwingsBetweenTwoAndTwelve) {
  Ripple r;
  std::vector<double> b;
  std::vector<int> rounded;
  for (int frame = 0; frame < 83; ++frame) {
    b.push_back(r.b);
    rounded.push_back(static_cast<int>(std::round(r.b)));
    AdvanceRipple(r);
  }
  for (int k = 0; k <= 40; ++k) EXPECT_EQ(b[static_cast<size_t>(k)], 2 + 0.25 * k) << k;
  for (int k = 40; k <= 80; ++k) EXPECT_EQ(b[static_cast<size_t>(k)], 12 - 0.25 * (k - 40)) << k;
  EXPECT_EQ(b[81], 2.25);
  EXPECT_EQ(std::vector<int>(rounded.begin(), rounded.begin() + 7), (std::vector<int>{2, 2, 3, 3, 3, 3, 4}));
  EXPECT_EQ(r.a, 83 * 0.25);
}

TEST_F(TitleTest, PhaseTurnsAtTenThousand) {
  Ripple r;
  r.a = 9999.75;
  AdvanceRipple(r);
  EXPECT_EQ(r.a, 10000);
  AdvanceRipple(r);
  EXPECT_EQ(r.a, 9999.75);
  r.a = 0.25;
  r.aRising = false;
  AdvanceRipple(r);
  AdvanceRipple(r);
  EXPECT_EQ(r.a, 0.25);
}

TEST_F(TitleTest, IndexesPastTheTableContinueTheSineSmoothly) {
  // The highest index: row 131 with A at 10000.
  const int32_t highest = static_cast<int32_t>(std::round(10 * (131 * 0.04908739 + 10000)));
  double previous = SineEntry(3590);
  for (int32_t idx = 3591; idx <= highest; ++idx) {
    const double s = SineEntry(idx);
    // Neighbours differ as neighbouring table entries do (0.1 radians apart).
    ASSERT_LE(std::fabs(s - previous), 0.1 + 0.01) << idx;
    // And the sine keeps its phase to within a quarter radian all the way.
    ASSERT_NEAR(std::asin(std::clamp(s, -1.0, 1.0)), std::asin(std::sin(0.1 * (idx - 1))), 0.25) << idx;
    previous = s;
  }
}

TEST_F(TitleTest, EveryFrameDrawsOnlyTheBandOneRowLower) {
  SetGraphicsMode();
  AllocBuffer();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) GraphicsBuffer[320 * y + x] = PicturePixel(x, y);
  FillBuffer(Screen(), 0);
  Ripple r;
  DrawRippleFrame(r);
  const std::vector<int> shifts = FirstFrameShifts();
  std::vector<uint8_t> expected(64000, 0);
  for (int j = kBandTop; j <= kBandBottom; ++j)
    for (int i = 78; i <= 220; ++i)
      expected[static_cast<size_t>(320 * (j + 1) + i + shifts[static_cast<size_t>(j - kBandTop)])] = PicturePixel(i, j);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Screen()));
  FreeBuffer();
}

TEST_F(TitleRunTest, TypedAheadKeyEndsItAfterOneFrameInAFixedOrder) {
  WriteHostFile("jox.pcx", TitlePcx());
  Boot({}, "!Down");
  platform::WaitMicroseconds(1000);  // clear of a retrace, so each wait gives one frame
  const uint32_t heap = platform::HeapFree();
  FrameRecorder recorder(M());
  EXPECT_EQ(Run(TitleScreen).exitCode, -1);
  // Mode set, 64 fade-in steps, one ripple frame, 64 fade-out steps, mode set.
  const auto& f = recorder.frames;
  ASSERT_EQ(f.size(), 1u + 64 + 1 + 64 + 1);
  EXPECT_EQ(f.front().mode, 0x13);
  EXPECT_EQ(f.back().mode, 0x03);
  // The first fade-out frame shows the picture after the one ripple frame.
  const machine::Frame& rippled = f[66];
  for (int i = 78; i <= 220; ++i) {
    EXPECT_EQ(rippled.pixels[static_cast<size_t>(320 * 55 + i)], PicturePixel(i, 55)) << i;  // unchanged
    EXPECT_EQ(rippled.pixels[static_cast<size_t>(320 * 56 + i + 1)], PicturePixel(i, 55)) << i;
    EXPECT_EQ(rippled.pixels[static_cast<size_t>(320 * 98 + i - 2)], PicturePixel(i, 97)) << i;
    EXPECT_EQ(rippled.pixels[static_cast<size_t>(320 * 132 + i)], PicturePixel(i, 131)) << i;
  }
  EXPECT_EQ(rippled.dac[3 * 5 + 0], 5 >> 2);  // still the full palette
  EXPECT_EQ(rippled.dac[3 * 200 + 1], 55 >> 2);
  // Heap: table and buffer during the animation, the buffer gone before the
  // fade out, the table only after the mode set.
  EXPECT_EQ(recorder.heapFree[1], heap - kTableBytes - 64000);
  EXPECT_EQ(recorder.heapFree[66], heap - kTableBytes);
  EXPECT_EQ(recorder.heapFree.back(), heap - kTableBytes);
  for (uint8_t v : f[f.size() - 2].dac) ASSERT_LE(v, 1);  // after 63 of the 64 steps
  EXPECT_EQ(platform::HeapFree(), heap);
  EXPECT_EQ(GraphicsBuffer, nullptr);
  // The key is left for the browser.
  uint16_t key = 0;
  ASSERT_TRUE(platform::BiosKeyWaiting(key));
  EXPECT_EQ(key >> 8, kDown);
  EXPECT_EQ(M().Video().Mode(), 0x03);
}

TEST_F(TitleRunTest, AnInstalledJoxFindsItsPictureBesideItsBinFolderAfterTheCurrentDirectory) {
  // jox installed in DIR/prefix/bin, its picture in DIR/prefix/share/jox.
  std::filesystem::create_directories(Path("prefix/bin"));
  std::filesystem::create_directories(Path("prefix/share/jox"));
  programPath_ = Path("prefix/bin/jox");
  struct Case {
    bool here, installed;
    std::string picture;
  } cases[] = {{true, true, "jox.pcx"},
               {false, true, "..\\share\\jox\\jox.pcx"},
               {true, false, "jox.pcx"},
               {false, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.here) + " " + std::to_string(c.installed));
    std::filesystem::remove(Path("jox.pcx"));
    std::filesystem::remove(Path("prefix/share/jox/jox.pcx"));
    if (c.here) WriteHostFile("jox.pcx", TitlePcx());
    if (c.installed) WriteHostFile("prefix/share/jox/jox.pcx", TitlePcx());
    Boot({}, "");
    std::string name, program;
    Run([&] {
      name = TitlePictureName();
      program = platform::ProgramPath();
    });
    const std::string expected = c.picture.empty() || c.here ? c.picture : program.substr(0, program.size() - 3) + c.picture;
    EXPECT_EQ(name, expected);
  }
  // Shown from there, run from another directory.
  WriteHostFile("prefix/share/jox/jox.pcx", TitlePcx());
  Boot({}, "!x");
  FrameRecorder recorder(M());
  EXPECT_EQ(Run(TitleScreen).exitCode, -1);
  ASSERT_GT(recorder.frames.size(), 66u);
  EXPECT_EQ(recorder.frames[66].mode, 0x13);
  EXPECT_EQ(recorder.frames[66].pixels[320 * 20 + 40], PicturePixel(40, 20));
}

TEST_F(TitleRunTest, WithoutThePictureOnlyTheTextFadesOut) {
  Boot({}, "");
  WriteText("start-up report");
  platform::WaitMicroseconds(1000);
  const uint32_t heap = platform::HeapFree();
  FrameRecorder recorder(M());
  EXPECT_EQ(Run(TitleScreen).exitCode, -1);
  const auto& f = recorder.frames;
  ASSERT_EQ(f.size(), 64u + 1);
  for (const machine::Frame& frame : f) EXPECT_EQ(frame.mode, 0x03);
  EXPECT_EQ(std::string(f[0].text.begin(), f[0].text.begin() + 30), "s\x07t\x07" "a\x07r\x07t\x07-\x07u\x07p\x07 \x07r\x07" "e\x07p\x07o\x07r\x07t\x07");
  EXPECT_EQ(f[1].dac[3 * 7], 41);  // light grey on its way down
  for (uint8_t v : f[63].dac) ASSERT_LE(v, 1);
  EXPECT_EQ(recorder.heapFree[1], heap - kTableBytes);
  EXPECT_EQ(platform::HeapFree(), heap);
  EXPECT_EQ(Row(0), std::string(80, ' '));  // the mode set cleared it
}

TEST_F(TitleRunTest, AnimationRunsUntilAKeyComes) {
  WriteHostFile("jox.pcx", TitlePcx());
  Boot({}, "+1000 x");
  platform::WaitMicroseconds(1000);
  FrameRecorder recorder(M());
  EXPECT_EQ(Run(TitleScreen).exitCode, -1);
  // About 70 ripple frames in the second after the fade in.
  const size_t ripple = recorder.frames.size() - 1 - 64 - 64 - 1;
  EXPECT_GE(ripple, 69u);
  EXPECT_LE(ripple, 72u);
  EXPECT_EQ(platform::BiosReadKey() & 0xFF, 'x');
}

TEST_F(TitleRunTest, HeapTooSmallIsError203) {
  WriteHostFile("jox.pcx", TitlePcx());
  Boot({}, "!x", kTableBytes - 1);
  EXPECT_EQ(Run(TitleScreen).exitCode, 203);
  Boot({}, "!x", kTableBytes + 63999);
  EXPECT_EQ(Run(TitleScreen).exitCode, 203);
}

// The real program on 20 entries with the title picture; the first key of
// the script ends the title.
class TitleProgramTest : public ProgramTest {
 protected:
  JoxRun RunWithTitle(const std::string& keys, size_t screens, const std::string& firstKey) {
    WriteHostFile("jox.pcx", TitlePcx());
    WriteHostFile("t.pak", BuildPack(NumberedEntries(20)));
    JoxRun run = RunJoxBinary(dir_, "t.pak", keys);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.screens.size(), screens);
    if (run.screens.size() != screens) run.screens.resize(screens);
    EXPECT_NE(run.screens[0].header.find("mode 13 key " + firstKey), std::string::npos) << run.screens[0].header;
    return run;
  }
};

TEST_F(TitleProgramTest, EscOnTheTitleEndsTheProgram) {
  JoxRun run = RunWithTitle("+2000 Esc", 2, "Esc");
  EXPECT_NE(run.screens[1].header.find("mode 03 cursor 0,0 shape 06,07 key end"), std::string::npos);
}

TEST_F(TitleProgramTest, BrowserTakesTheKeyThatEndedTheTitle) {
  JoxRun run = RunWithTitle("+500 End Esc", 3, "End");
  // End moved the page: entries 11 to 20 on the list, 15 highlighted.
  ASSERT_EQ(run.screens[1].rows.size(), 25u);
  EXPECT_NE(run.screens[1].rows[5].find(" 11. e11.dat"), std::string::npos) << run.screens[1].rows[5];
  EXPECT_NE(run.screens[1].rows[9].find("» 15. e15.dat"), std::string::npos) << run.screens[1].rows[9];
}
