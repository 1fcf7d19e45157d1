#include <gtest/gtest.h>

#include "main/jox.h"
#include "pack/pack_directory.h"
#include "platform/files.h"
#include "program_fixture.h"
#include "sound/sound_blaster.h"
#include "support/pack_builder.h"
#include "toolkit/palette.h"

using ProgramState = ProgramTest;

// A second run in the same process starts from the same state as the first,
// whatever the first left behind.
TEST_F(ProgramState, TheProgramRunsTwiceInOneProcess) {
  WriteHostFile("a.pak", BuildPack(NumberedEntries(12)));
  WriteHostFile("b.pak", BuildPack(NumberedEntries(3)));
  Boot({"a.pak"}, "End Esc");
  ASSERT_EQ(Run(RunJox).exitCode, 0);
  const std::string firstReport = Echoed();
  ASSERT_FALSE(firstReport.empty());
  EXPECT_EQ(Directory.count, 12);

  SbPresent = true;
  SbBasePort = 0x220;
  PaletteTable.fill(9);
  FileOpenMode = platform::kReadWrite;
  SetWindow(10, 5, 30, 20);
  Boot({"b.pak"}, "Esc");
  ASSERT_EQ(Run(RunJox).exitCode, 0);
  EXPECT_EQ(Echoed(), firstReport + firstReport);
  EXPECT_EQ(Directory.count, 3);
  EXPECT_EQ(PaletteTable[0], 0);

  // The console's window is the whole screen again: the report starts at
  // the top left corner.
  SetWindow(10, 5, 30, 20);
  Boot({"missing.pak"}, "");
  EXPECT_EQ(Run(RunJox).exitCode, 2);
  EXPECT_EQ(Row(0).substr(0, 5), "J\xF9O\xF9X");
  EXPECT_EQ(Directory.count, 0);
}
