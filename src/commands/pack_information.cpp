/*
 * Takes the two sizes first and then prints the page from top to bottom, line by line. The small
 * helpers share one layout: a vertical bar, a label of fixed width, then the value.
 */
#include "commands/pack_information.h"

#include <cstdint>
#include <string_view>

#include "commands/command_window.h"
#include "pack/directory_placement.h"
#include "pack/entry_types.h"
#include "pack/pack_directory.h"
#include "platform/files.h"
#include "toolkit/console.h"

namespace {

constexpr char kVertical = '\xB3';

// Labels end in screen column 27, values start behind them.
void Label(std::string_view label) {
  WriteText("\xB3 ");
  WriteText(label, 25);
}

void NumberLine(std::string_view label, int32_t value) {
  Label(label);
  WriteNumber(value);
  NewLine();
}

// The kilobyte figure is cut, not rounded: 2047 bytes show as 1k.
void SizeLine(std::string_view label, int32_t bytes) {
  Label(label);
  WriteNumber(bytes);
  WriteText("   [ ");
  WriteNumber(bytes / 1024);
  WriteText("k ]");
  NewLine();
}

void BarLine() {
  WriteChar(kVertical);
  NewLine();
}

}  // namespace

void PackInformation() {
  const int32_t fileSize = static_cast<int32_t>(platform::FileLength(PackFile));
  const int32_t trueSize = TrueSize();
  ClearWindow();
  WriteChar('\xDA');
  // With its two corners the line has 80 characters, the full width of the screen, so no NewLine
  // follows.
  for (int i = 0; i < 78; ++i) WriteChar('\xC4');
  WriteChar('\xBF');
  Label("PackName: ");
  WriteText(platform::ParamStr(1));
  NewLine();
  BarLine();
  SizeLine("PackSize: ", fileSize);
  SizeLine("True Size: ", trueSize);
  Label("Rebuild would Free: ");
  // Two 32-bit sizes can be further apart than 32 bits hold.
  WriteNumber(static_cast<int32_t>((int64_t{fileSize} - trueSize) / 1024));
  WriteChar('k');
  NewLine();
  BarLine();
  NumberLine("Number of Entries: ", Directory.count);
  Label("Directory Position: ");
  if (DirectoryAtEnd()) {
    WriteText("End of File (");
    WriteNumber(Directory.header.dirOffset);
    WriteChar(')');
  } else {
    WriteNumber(Directory.header.dirOffset);
  }
  NewLine();
  BarLine();
  // Some types, such as sprites and configs, have no line here, so these counts can add up to less
  // than the number of entries.
  NumberLine("Number of Sounds: ", CountOfType(WavSound));
  NumberLine("Number of Graphics: ", CountOfType(RawGfx));
  NumberLine("Number of Demos: ", CountOfType(Demo));
  BarLine();
  NumberLine("Number of Maps: ", CountOfType(MapLevel));
  NumberLine("Number of 3D Models: ", CountOfType(Model3D));
  BarLine();
  ShowAndWaitForKey("\xB3 Press a key...");
}
