/*
 * Runs small programs on the headless host and checks what it does for them: it presses scripted
 * keys, writes snapshots of the screen and echoes console text. The fixture's Start attaches a
 * host with a key script, Run executes the program to its end, and the tests then read the
 * snapshot file or the echoed text. Since time is virtual, the tests can state when a key arrives.
 * The last test uses a real pipe to see when the echoed text leaves the host.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "headless_machine.h"
#include "hosts/headless/headless_host.h"
#include "machine/program_end.h"
#include "platform/bios.h"
#include "platform/boot.h"
#include "platform/ports.h"

namespace {

// A machine driven by the headless host, as the launcher sets it up.
class HeadlessTest : public ::testing::Test {
 protected:
  // Must come before Run, which needs the attached machine. Without snapshots the file name is
  // left empty.
  void Start(const std::string& keys, bool snapshots = true) {
    echo_ = open_memstream(&echoText_, &echoSize_);
    headless_.Attach({keys, snapshots ? headless_.dir + "/screen.txt" : "", echo_});
  }
  void TearDown() override {
    // The host was given the echo stream, so it has to go before the stream is closed. The buffer
    // belongs to the caller of open_memstream and is freed last, since closing the stream still
    // updates it.
    headless_.Detach();
    if (echo_ != nullptr) std::fclose(echo_);
    std::free(echoText_);
  }
  // Runs the program through the host; returns its exit code (-1: returned).
  int Run(const std::function<void()>& program) {
    const std::optional<machine::ProgramEnd> end = headless_.run->Run(program);
    return end ? end->exitCode : -1;
  }
  std::string Screens() { return headless_.scratch.Get("screen.txt"); }
  std::vector<std::string> Headers() {
    std::vector<std::string> headers;
    std::istringstream in(Screens());
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("=== ", 0) == 0) headers.push_back(line);
    return headers;
  }
  std::string Echoed() {
    // A memory stream brings its text pointer and size up to date just on a flush or a close.
    std::fflush(echo_);
    return std::string(echoText_, echoSize_);
  }

  HeadlessMachine headless_{"jox-headless"};
  std::FILE* echo_ = nullptr;
  char* echoText_ = nullptr;
  size_t echoSize_ = 0;
};

}  // namespace

TEST_F(HeadlessTest, KeysArePressedWhenTheProgramWaits) {
  Start("a +40 b");
  std::vector<std::pair<uint16_t, uint64_t>> got;
  int code = Run([&] {
    for (int i = 0; i < 3; ++i) {
      uint16_t key = platform::BiosReadKey();
      got.push_back({key, headless_.Machine().Now() / machine::kNsPerMs});
    }
  });
  EXPECT_EQ(code, 255);  // the third read finds the script used up
  ASSERT_EQ(got.size(), 2u);
  // A keystroke holds the scan code in its high byte and the character in its low byte: 1E and 61
  // for a. The wait of 40 ms is counted before b is pressed.
  EXPECT_EQ(got[0], std::make_pair(uint16_t{0x1E61}, uint64_t{0}));
  EXPECT_EQ(got[1], std::make_pair(uint16_t{0x3062}, uint64_t{40}));
  // One screen is recorded before each key is pressed, and one more when the script runs out.
  EXPECT_EQ(Headers(), (std::vector<std::string>{"=== screen 1 mode 03 cursor 0,0 shape 06,07 key a",
                                                 "=== screen 2 mode 03 cursor 0,0 shape 06,07 key b",
                                                 "=== screen 3 mode 03 cursor 0,0 shape 06,07 key end"}));
}

TEST_F(HeadlessTest, TypedAheadKeysArriveWithoutBeingAskedFor) {
  Start("x !y !z w");
  std::vector<size_t> waiting;
  Run([&] {
    uint16_t key = 0;
    EXPECT_TRUE(platform::BiosKeyWaiting(key));  // presses x, and y and z behind it
    waiting.push_back(headless_.Machine().Keys().Count());
    // Popping straight from the machine's buffer does not ask the script for more, so w stays
    // unpressed until the next BiosKeyWaiting.
    while (headless_.Machine().Keys().Pop(key)) {
    }
    EXPECT_TRUE(platform::BiosKeyWaiting(key));
    waiting.push_back(headless_.Machine().Keys().Count());
  });
  EXPECT_EQ(waiting, (std::vector<size_t>{3, 1}));
}

TEST_F(HeadlessTest, AWaitLetsMachineTimePassBeforeTheKey) {
  Start("+1000 Esc");
  uint64_t pressedAt = 0;
  int polls = 0;
  Run([&] {
    uint16_t key = 0;
    // A program that animates until a key comes: one frame per retrace.
    while (!platform::BiosKeyWaiting(key)) {
      ++polls;
      // Bit 3 of port 3DAh is set during the retrace. Waiting for it to clear first keeps one
      // retrace from being counted twice.
      while (platform::PortIn(0x3DA) & 8) {
      }
      while (!(platform::PortIn(0x3DA) & 8)) {
      }
    }
    pressedAt = headless_.Machine().Now();
  });
  EXPECT_GE(pressedAt, 1000 * machine::kNsPerMs);
  // The key is seen at the first poll after 1000 ms, at most one frame late: 71 frames end at
  // about 1014.3 ms.
  EXPECT_LT(pressedAt, 1015 * machine::kNsPerMs);
  EXPECT_EQ(polls, 71);  // 70 frames of 14.2857 ms end just short of 1 s
}

TEST_F(HeadlessTest, SnapshotsShowTextCellsAndAttributes) {
  Start("q");
  Run([&] {
    uint8_t* cells = platform::TextFrameBuffer();
    // A cell is a character byte followed by its attribute, so bytes 158 and 159 are column 79,
    // the last of the top row.
    cells[0] = 0xC9;   // ╔
    cells[1] = 0x4E;
    cells[2] = 0x00;   // code 0 shows as a blank
    cells[158] = 'Z';
    cells[159] = 0x9F;
    platform::BiosSetCursorPosition(7, 3);
    platform::BiosSetCursorShape(0x26, 0x07);
    platform::BiosReadKey();
  });
  std::istringstream in(Screens());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "=== screen 1 mode 03 cursor 7,3 shape 26,07 key q");
  std::getline(in, line);
  EXPECT_EQ(line, "╔" + std::string(78, ' ') + "Z");
  // Skips the other 24 text rows; the attribute rows follow, with two hex digits for each of the
  // 80 cells.
  for (int r = 1; r < 25; ++r) std::getline(in, line);
  std::getline(in, line);
  EXPECT_EQ(line.size(), 160u);
  // Cell 1 was given no attribute and shows the 07 it had from the start.
  EXPECT_EQ(line.substr(0, 4), "4E07");
  EXPECT_EQ(line.substr(156), "079F");
}

TEST_F(HeadlessTest, GraphicsSnapshotsCarryTheDacAndThePixels) {
  Start("");
  Run([&] {
    platform::BiosSetVideoMode(0x13);
    platform::GraphicsFrameBuffer()[319] = 0xAB;
    platform::PortOut(0x3C8, 1);
    platform::PortOut(0x3C9, 63);
    platform::PortOut(0x3C9, 89);  // the DAC keeps the low six bits: 25
    platform::PortOut(0x3C9, 0);
  });
  std::istringstream in(Screens());
  std::string line;
  std::getline(in, line);
  // The program asked for no key, yet its final screen is recorded when it ends.
  EXPECT_EQ(line, "=== screen 1 mode 13 key end");
  std::getline(in, line);
  // The DAC line has 256 colours of three bytes, two digits each. Colour 1 therefore starts at
  // digit 6, and its 25 reads 19 in hex.
  ASSERT_EQ(line.size(), 1536u);
  EXPECT_EQ(line.substr(6, 6), "3F1900");
  int rows = 0;
  std::string first;
  while (std::getline(in, line)) {
    if (rows == 0) first = line;
    EXPECT_EQ(line.size(), 640u);
    ++rows;
  }
  EXPECT_EQ(rows, 200);
  // The last four digits are pixels 318 and 319 of the top row.
  EXPECT_EQ(first.substr(636), "00AB");
}

TEST_F(HeadlessTest, ConsoleEchoStopsAtTheFirstModeSet) {
  Start("", false);
  Run([&] {
    headless_.Machine().Echo("one\r\n\x07\xFE two\r\n");
    // Setting the mode that is already on ends the echo too.
    platform::BiosSetVideoMode(0x03);
    headless_.Machine().Echo("gone\r\n");
  });
  EXPECT_EQ(Echoed(), "one\n■ two\n");
}

TEST(HeadlessEcho, ReachesItsFileAsThePrintingGoesOn) {
  // Standard output to a pipe is fully buffered: nothing may wait there.
  int ends[2];
  // Non-blocking, so that a read fails at once instead of hanging the test if the text has not
  // arrived.
  ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
  std::FILE* out = fdopen(ends[1], "w");
  ASSERT_NE(out, nullptr);
  HeadlessMachine headless("jox-echo");
  headless.Attach({"", "", out});
  std::string seen;
  headless.run->Run([&] {
    headless.Machine().Echo("Result:\r\n");
    char buffer[64];
    // Reads inside the program, before the end of the run could flush anything.
    const ssize_t n = read(ends[0], buffer, sizeof buffer);
    if (n > 0) seen.assign(buffer, static_cast<size_t>(n));
  });
  headless.Detach();
  std::fclose(out);
  close(ends[0]);
  EXPECT_EQ(seen, "Result:\n");
}
