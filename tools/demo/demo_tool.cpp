// Writes the demo pack and the title picture:
//   jox_demo_tool BLOCK.bin OUTPUT_DIRECTORY
// The block gives the font that the pictures' lettering uses.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "block.h"
#include "demo_pack.h"
#include "pcx.h"
#include "title_picture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: jox_demo_tool BLOCK OUTPUT_DIRECTORY\n");
    return 2;
  }
  try {
    tools::Palette palette;
    tools::VgaFont font;
    tools::SplitBlock(tools::ReadFile(argv[1]), palette, font);
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    tools::WriteFile((out / "demo.pak").string(), tools::BuildPack(tools::MakeDemoItems(font)));
    tools::TitlePicture title = tools::MakeTitlePicture();
    tools::WriteFile((out / "jox.pcx").string(), tools::EncodePcx(title.pixels, title.dacPalette));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "jox_demo_tool: %s\n", error.what());
    return 1;
  }
  return 0;
}
