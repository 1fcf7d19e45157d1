/*
 * Checks how pack entries are shown as pictures or text screens, and what happens to the key that
 * ends the view. One group of tests calls Load, which builds a pack, boots with a key script and
 * opens, loads and classifies it in that order, and then calls a viewer directly with an entry
 * number counted from 1. A FrameRecorder made before the call collects the frames shown meanwhile.
 * The last tests run the whole program on a key script and look at its screen snapshots, to see
 * how viewer and browser pass keys between them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "frame_recorder.h"
#include "main/browser.h"
#include "pack/entry_types.h"
#include "pack/open_pack.h"
#include "pack/pack_directory.h"
#include "platform/files.h"
#include "program_fixture.h"
#include "run_jox.h"
#include "support/files.h"
#include "support/pack_builder.h"
#include "viewers/picture_viewer.h"
#include "viewers/text_screen_viewer.h"
#include "viewers/view_entry.h"

namespace {

// Picture entry data: width, height, then the pixel bytes (pattern by default).
std::string Picture(int32_t width, int32_t height, int64_t pixels = -1) {
  std::string data(8, '\0');
  PutLe32(data, 0, width);
  PutLe32(data, 4, height);
  // A negative count stands for a full picture, while 0 gives just the two size fields. The
  // product is taken in 64 bits so that large sizes do not overflow.
  const int64_t count = pixels >= 0 ? pixels : static_cast<int64_t>(width) * height;
  // Values run from 1 to 251 and are never 0, so a picture pixel cannot be mistaken for the empty
  // screen around it.
  for (int64_t i = 0; i < count; ++i) data += static_cast<char>(1 + i % 251);
  return data;
}

std::string ProgramTail(size_t fromEnd, size_t count) {
  // The file must hold at least fromEnd bytes; otherwise the subtraction wraps around and substr
  // throws.
  const std::string all = jox_test::ReadFileBytes(JOX_BINARY);
  return all.substr(all.size() - fromEnd, count);
}

class ViewerTest : public ProgramTest {
 protected:
  // A pack of these entries, loaded as start-up leaves it.
  void Load(const std::vector<TestEntry>& entries, const std::string& keys) {
    WriteHostFile("t.pak", BuildPack(entries));
    Boot({"t.pak"}, keys);
    M().Audio().Listen();
    tones_ = 0;
    OpenPack();
    LoadDirectory();
    ClassifyEntries();
    FileOpenMode = 0;
  }

  // Changes of the speaker's tone so far.
  size_t Tones() {
    // The events taken are added to a running total, so callers compare a reading before the
    // viewer with one after it.
    std::vector<machine::AudioEvent> events;
    M().Audio().Take(events);
    tones_ += events.size();
    return tones_;
  }
  size_t tones_ = 0;
};

}  // namespace

TEST_F(ViewerTest, PictureRowsLandOnTheScreenWithTheProgramsPalette) {
  // A full screen, a small square, a single pixel, and a picture without columns, which must leave
  // the screen all 0. The entry packed behind the picture has nonzero bytes, so pixels read beyond
  // the picture would show.
  struct Case {
    int32_t width, height;
  } cases[] = {{320, 200}, {64, 64}, {1, 1}, {0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Load({{"pics/a.lmp", Picture(c.width, c.height)}, {"after.lmp", "following bytes"}}, "+10 Esc");
    const size_t tones = Tones();
    FrameRecorder recorder(M());
    ViewPicture(1);
    EXPECT_GT(Tones(), tones);  // the beep
    // The last graphics frame is the one shown while the key was awaited.
    const machine::Frame* shown = nullptr;
    for (const machine::Frame& f : recorder.frames)
      if (f.mode == 0x13) shown = &f;
    ASSERT_NE(shown, nullptr);
    std::string palette = ProgramTail(4865, 768);
    // The palette is 256 colours of three bytes. The DAC keeps six bits of each, hence the mask.
    for (size_t i = 0; i < 768; ++i) ASSERT_EQ(shown->dac[i], static_cast<uint8_t>(palette[i]) & 63) << i;
    const std::string data = Picture(c.width, c.height);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool inside = x < c.width && y < c.height;
        // Pixels start after the 8 bytes of size fields, and rows are packed at the picture's own
        // width but shown 320 apart. For 64x64, the pixel at 0,1 is byte 72 of the data, value 65,
        // and belongs at screen offset 320.
        const uint8_t expected = inside ? static_cast<uint8_t>(data[static_cast<size_t>(8 + y * c.width + x)]) : 0;
        ASSERT_EQ(shown->pixels[static_cast<size_t>(320 * y + x)], expected) << x << "," << y;
      }
    // Back in text mode, the key still waiting for the browser.
    EXPECT_EQ(M().Video().Mode(), 0x03);
    EXPECT_TRUE(M().Keys().HasKey());
  }
}

TEST_F(ViewerTest, PicturesTooLargeOrNegativeShowNothingAndWaitForNothing) {
  // One past each limit, then negative sizes. INT32_MIN twice has a positive product in 64 bits
  // and 0 when cut to 32, so each size has to be judged by itself.
  struct Case {
    int32_t width, height;
  } cases[] = {{321, 10}, {10, 201}, {-1, 10}, {10, -1}, {INT32_MIN, INT32_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Only the two size fields exist: a row read would run past the pack.
    Load({{"a.lmp", Picture(c.width, c.height, 0)}}, "");
    const size_t tones = Tones();
    FrameRecorder recorder(M());
    const Ended end = Run([] { ViewPicture(1); });
    // Exit code -1 means the call returned normally; waiting for a key on an empty script would
    // end the program with 255.
    EXPECT_EQ(end.exitCode, -1) << end.report;  // no key asked of an empty script
    EXPECT_EQ(Tones(), tones);
    // Just the two mode changes, with no frame shown between them for a key.
    ASSERT_EQ(recorder.frames.size(), 2u);
    EXPECT_EQ(recorder.frames[0].mode, 0x13);
    EXPECT_EQ(recorder.frames[1].mode, 0x03);
    EXPECT_EQ(M().Video().Mode(), 0x03);
  }
}

TEST_F(ViewerTest, PictureCutShortByTheEndOfThePackIsAnIoError) {
  // No pixels: the rows read on into the 64-byte directory, then past the end.
  Load({{"a.lmp", Picture(10, 10, 0)}}, "!Esc");
  // Rows are ten bytes: six fit into the 64 directory bytes, and the seventh finds only four. The
  // key is already waiting, so a viewer that carried on would return with -1 instead of hanging.
  EXPECT_EQ(Run([] { ViewPicture(1); }).exitCode, 100);
}

TEST_F(ViewerTest, TextScreenIsOneReadIntoTheTextBufferAndTheKeyIsConsumed) {
  std::string screen;
  // 80 by 25 cells of two bytes: letters at even offsets, attribute 1Eh at odd ones.
  for (int i = 0; i < 4000; ++i) screen += static_cast<char>(i % 2 ? 0x1E : 'A' + (i / 2) % 26);
  Load({{"s.bin", screen}}, "+10 x");
  FrameRecorder recorder(M());
  const size_t tones = Tones();
  ViewTextScreen(1);
  EXPECT_GT(Tones(), tones);
  // Unlike the picture viewer, this one takes the key out of the queue.
  EXPECT_FALSE(M().Keys().HasKey());
  ASSERT_FALSE(recorder.frames.empty());
  const machine::Frame& shown = recorder.frames.back();
  EXPECT_EQ(shown.mode, 0x03);
  EXPECT_EQ(std::string(shown.text.begin(), shown.text.end()), screen);
}

TEST_F(ViewerTest, ShortTextScreenShowsThePackBytesThatFollow) {
  const std::string shortScreen(100, 'S');
  // The read is 4000 bytes whatever the entry's length, so 100 come from the first entry and 3900
  // from the second, which is long enough to supply them all.
  Load({{"s.bin", shortScreen}, {"next.cfg", std::string(5000, 'N')}}, "+10 x");
  ViewTextScreen(1);
  const uint8_t* text = platform::TextFrameBuffer();
  EXPECT_EQ(std::string(text, text + 100), shortScreen);
  EXPECT_EQ(std::string(text + 100, text + 4000), std::string(3900, 'N'));
}

TEST_F(ViewerTest, OtherTypesDoNothing) {
  // With no keys in the script, a viewer that waited for one would end the program and not give
  // -1.
  Load({{"a.cfg", "bind x"}, {"b.dat", "?"}, {"c.wav", "RIFF"}}, "");
  for (int entry = 1; entry <= 3; ++entry) {
    const std::string before(platform::TextFrameBuffer(), platform::TextFrameBuffer() + 4000);
    FrameRecorder recorder(M());
    const Ended end = Run([entry] { ViewEntry(static_cast<uint16_t>(entry)); });
    EXPECT_EQ(end.exitCode, -1);
    EXPECT_TRUE(recorder.frames.empty());
    EXPECT_EQ(std::string(platform::TextFrameBuffer(), platform::TextFrameBuffer() + 4000), before);
  }
}

TEST_F(ViewerTest, EscLeavingAPictureAlsoEndsTheProgram) {
  WriteHostFile("t.pak", BuildPack({{"a.lmp", Picture(8, 8)}, {"b.lmp", Picture(8, 8)}}));
  // F5 on the highlighted entry (the second of two), Esc leaves the picture
  // and reaches the browser.
  JoxRun run = RunJoxBinary(dir_, "t.pak", "F5 Esc");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // One snapshot for each key and one at the end. A single Esc is enough for both the picture and
  // the browser, because the picture viewer leaves it waiting.
  ASSERT_EQ(run.screens.size(), 3u);
  EXPECT_NE(run.screens[1].header.find("mode 13 key Esc"), std::string::npos) << run.screens[1].header;
  EXPECT_NE(run.screens[2].header.find("mode 03 cursor 0,0 shape 06,07 key end"), std::string::npos);
}

TEST_F(ViewerTest, KeyLeavingATextScreenOnlyReturnsToTheBrowser) {
  WriteHostFile("t.pak", BuildPack({{"s.bin", std::string(4000, 'T')}}));
  // The first Esc is used up by the text screen, so Down still reaches the browser and a second
  // Esc is needed to end the program. The pause adds no snapshot: four keys and the end make five.
  JoxRun run = RunJoxBinary(dir_, "t.pak", "F5 +10 Esc Down Esc");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  ASSERT_EQ(run.screens.size(), 5u);
  EXPECT_EQ(run.screens[1].rows[0], std::string(80, 'T'));  // the text screen, as Esc is pressed
  EXPECT_NE(run.screens[2].rows[1].find("J∙O∙X"), std::string::npos);  // the browser, back
}

TEST_F(ViewerTest, F5OnAnEmptyPackViewsNothing) {
  WriteHostFile("t.pak", BuildPack({}));
  JoxRun run = RunJoxBinary(dir_, "t.pak", "F5 Esc");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // Had F5 opened a picture, the snapshot at Esc would be in mode 13h.
  for (const Snapshot& s : run.screens) EXPECT_NE(s.header.find("mode 03"), std::string::npos) << s.header;
}
