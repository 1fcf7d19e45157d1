// In-process runs of the commands that edit the pack in place.
#pragma once
#include <string>

#include "loaded_pack_fixture.h"
#include "pack/pack_directory.h"
#include "pack_check.h"
#include "support/pack_builder.h"

// The pack comes with LoadPack.
class EditTest : public LoadedPackTest {
 protected:
  // The command window's row (1-based screen row) from column 2 on, as long as `text`.
  static std::string WindowRow(int row, const std::string& text) { return ScreenText(row, 2, 1 + static_cast<int>(text.size())); }

  std::string Pack() const { return ReadHostFile("test.pak"); }

  // Text of a screen row (1-based) between two 1-based columns.
  static std::string ScreenText(int row, int from, int to) {
    return Row(row - 1).substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  }
};

// The 56-byte name field of a text.
inline std::string NameField(const std::string& name) {
  std::string field = name.substr(0, 56);
  field.resize(56, '\0');
  return field;
}

// The screen shows zero bytes of a name as blanks.
inline std::string Shown(std::string text) {
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}
