/*
 * Checks the small helpers under the program: file probing, the error log, key reads and hex text.
 * The fixture-based cases work on real files in a host directory or on a booted machine fed by a
 * key script, and compare whole file contents or the machine's clock and key queue afterwards.
 * FileOpenMode is shared with the code under test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "main/hex_text.h"
#include "platform/files.h"
#include "program_fixture.h"
#include "toolkit/error_log.h"
#include "toolkit/file_exists.h"
#include "toolkit/keyboard.h"
#include "toolkit/scan_codes.h"

using ToolkitTest = ProgramTest;

TEST_F(ToolkitTest, FileExistsOpensReadOnlyAndLeavesTheModeThere) {
  WriteHostFile("here.txt", "x");
  WriteHostFile("locked.txt", "x");
  std::filesystem::permissions(Path("locked.txt"), std::filesystem::perms::owner_read);
  std::filesystem::create_directory(Path("sub"));
  struct Case {
    std::string name;
    bool exists;
  } cases[] = {{"here.txt", true},        {"locked.txt", true}, {"", false},      {"missing.txt", false},
               {"nodir\\here.txt", false}, {"sub", false},       {"D:\\x", false}, {Path("here.txt"), true}};
  for (const Case& c : cases) {
    // Set anew for each case, so a 0 afterwards can only come from this call, also when the file
    // is missing.
    FileOpenMode = 2;
    EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
    EXPECT_EQ(FileOpenMode, 0) << c.name;
  }
}

TEST_F(ToolkitTest, ErrorLogStartsWithItsHeader) {
  LogError("first");
  EXPECT_EQ(ReadHostFile("error.log"), "Zelk96 unit error log file.\r\n---------------------------\r\nfirst\r\n");
  // The second call must append to the existing log without repeating the header.
  LogError(std::string(255, 'm'));
  EXPECT_EQ(ReadHostFile("error.log"),
            "Zelk96 unit error log file.\r\n---------------------------\r\nfirst\r\n" + std::string(255, 'm') + "\r\n");
}

TEST_F(ToolkitTest, ErrorLogAppendsAtACtrlZNearTheEnd) {
  const std::string old = std::string(300, 'o') + "\r\n";
  // The file is 319 bytes long and its first Ctrl-Z is at offset 306, inside the last 128; the log
  // is cut there, not at the second one.
  WriteHostFile("error.log", old + "tail\x1Aignored\x1A" + "more");
  LogError("new");
  EXPECT_EQ(ReadHostFile("error.log"), old + "tail" + "new\r\n");
  // A Ctrl-Z further back than 128 bytes stays.
  const std::string early = "a\x1A" + std::string(200, 'b');
  // Here the file has 202 bytes, so the last 128 start at offset 74, well past the Ctrl-Z at
  // offset 1.
  WriteHostFile("error.log", early);
  LogError("end");
  EXPECT_EQ(ReadHostFile("error.log"), early + "end\r\n");
}

TEST_F(ToolkitTest, ErrorLogNeverWritesIntoThePack) {
  // The pack itself may be named error.log; ending in a Ctrl-Z, it would be cut.
  const std::string pack = "PACK" + std::string(8, '\0') + "data\x1A";
  // Open for writing, or for reading with writes denied (a pack another program holds).
  for (const uint8_t access : {platform::kReadWrite, uint8_t(platform::kReadOnly | platform::kDenyWrite)}) {
    WriteHostFile("error.log", pack);
    // The handle must stay open until the content is checked, since an error.log that nobody holds
    // is appended to.
    platform::FileHandle open = platform::OpenFile("error.log", access);
    LogError("PCX File not found");
    EXPECT_EQ(ReadHostFile("error.log"), pack) << int{access};
    platform::CloseFile(open);
  }
}

TEST_F(ToolkitTest, KeyReadsSplitScanAndCharacter) {
  // Each read takes a whole key, whichever half it returns, so F1 is scripted twice to see both
  // its zero character and its scan code.
  Boot({}, "F1 F1 y Esc");
  EXPECT_EQ(ReadKeyChar(), 0x00);
  EXPECT_EQ(ReadScanCode(), kF1);
  EXPECT_EQ(ReadKeyChar(), 'y');
  EXPECT_EQ(ReadScanCode(), 0x01);
}

TEST_F(ToolkitTest, FlushKeysDropsWaitingKeysAndReturnsAtOnce) {
  Boot({}, "!a !b !c +10 z");
  uint16_t key = 0;
  EXPECT_TRUE(platform::BiosKeyWaiting(key));  // the typed-ahead keys arrive
  const uint64_t before = M().Now();
  FlushKeys();
  EXPECT_FALSE(M().Keys().HasKey());
  // An unchanged clock shows that the flush did not wait for z, which comes 10 ms later.
  EXPECT_EQ(M().Now(), before);
  EXPECT_EQ(ReadKeyChar(), 'z');
}

TEST(HexText, LowestDigitsUpperCase) {
  EXPECT_EQ(HexText(0x220, 3), "220");
  // Higher digits are dropped, not rejected: 0x1234 in three digits loses its 1.
  EXPECT_EQ(HexText(0x1234, 3), "234");
  EXPECT_EQ(HexText(0xABCD, 0), "");
  EXPECT_EQ(HexText(0xBEEF, 4), "BEEF");
  EXPECT_EQ(HexText(0x0F, 6), "00000F");
}
