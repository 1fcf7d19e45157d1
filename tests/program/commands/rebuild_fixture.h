// The rebuild and the pack information run on a pack loaded and classified
// as start-up leaves it.
#pragma once
#include <string>

#include "loaded_pack_fixture.h"

// The pack comes with LoadPack.
class PackCommandTest : public LoadedPackTest {
 protected:
  // A screen row as it should read: `text` from screen column `column`
  // (1-based), blanks elsewhere.
  static std::string Expected(int column, const std::string& text) {
    std::string row(80, ' ');
    row.replace(static_cast<size_t>(column - 1), text.size(), text);
    return row.substr(0, 80);
  }
};
