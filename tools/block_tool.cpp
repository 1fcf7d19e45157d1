// Build step for the appended block:
//   jox_block_tool make FONT.psf[.gz] BLOCK.bin FONT.cpp
//   jox_block_tool append EXECUTABLE BLOCK.bin
#include <cstdio>
#include <exception>
#include <string>

#include "block.h"
#include "psf.h"

namespace {

// Status 2 marks a wrong command line, while main returns 1 for a step that failed.
int Usage() {
  std::fprintf(stderr, "usage: jox_block_tool make FONT BLOCK CPP | append EXECUTABLE BLOCK\n");
  return 2;
}

// One font value feeds both outputs, so the block and the C++ source hold the same glyphs. The
// block is written first and stays on disk if writing the source then fails.
void MakeBlockFiles(const std::string& fontPath, const std::string& blockPath, const std::string& cppPath) {
  tools::VgaFont font = tools::MakeVgaFont(tools::ParsePsf(tools::ReadMaybeGzipped(fontPath)));
  tools::WriteFile(blockPath, tools::MakeBlock(tools::MakePalette(), font));
  std::string source = tools::BuiltinFontSource(font);
  tools::WriteFile(cppPath, tools::Bytes(source.begin(), source.end()));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string verb = argc > 1 ? argv[1] : "";
    // argc counts the program name too: the verb and three paths make 5, the verb and two paths
    // make 4.
    if (verb == "make" && argc == 5) {
      MakeBlockFiles(argv[2], argv[3], argv[4]);
    } else if (verb == "append" && argc == 4) {
      tools::AppendBlockOnce(argv[2], tools::ReadFile(argv[3]));
    } else {
      return Usage();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "jox_block_tool: %s\n", error.what());
    return 1;
  }
  return 0;
}
