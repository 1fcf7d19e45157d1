// The palette pictures are written and read with (--png): the pack's own
// gfx/palette.lmp when it has one, else the file --palette names, else the
// full-screen program's palette as its viewer shows it.
#pragma once
#include <optional>
#include <span>

#include "jox_pak/verbs.h"
#include "paklib/formats/palette.h"
#include "paklib/open_file.h"

namespace jox_pak {

inline constexpr const char* kPackPaletteName = "gfx/palette.lmp";

// `packPalette`: the bytes of the pack's gfx/palette.lmp, if it has one.
// Fails (Io) when --palette names a file that cannot be read, (Refused)
// when it is shorter than 768 bytes.
paklib::formats::Palette ChoosePalette(const VerbContext& context, std::optional<std::span<const uint8_t>> packPalette);

// The bytes of the first gfx/palette.lmp of the pack in `file`, when it
// has one whose data lies inside the file.
std::optional<std::vector<uint8_t>> PackPalette(paklib::OpenFile& file);

}  // namespace jox_pak
