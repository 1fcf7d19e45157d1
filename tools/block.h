// The block appended to the program's executable; its layout is the
// program's reader's (toolkit/appended_block.h).
#pragma once
#include <string>

#include "bytes.h"
#include "core/program_block.h"
#include "palette.h"
#include "vga_font.h"

namespace tools {

// Mark and check, palette, font, end byte.
constexpr size_t kBlockSize = core::kBlockFromEnd;

Bytes MakeBlock(const Palette& palette, const VgaFont& font);

// Splits a block file back into its palette and font; throws
// std::runtime_error when it has the wrong size, mark, check or end byte.
void SplitBlock(const Bytes& block, Palette& palette, VgaFont& font);

// C++ source defining machine::kBuiltinFont as these glyphs.
std::string BuiltinFontSource(const VgaFont& font);

// Appends the block to the file unless the file already ends with it, so a
// build step that runs again without a new link adds nothing. Throws
// std::runtime_error on failure.
void AppendBlockOnce(const std::string& path, const Bytes& block);

}  // namespace tools
