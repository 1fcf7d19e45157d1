// The entries of the demo pack, in directory order.
#pragma once
#include <vector>

#include "pack_writer.h"
#include "vga_font.h"

namespace tools {

// Pictures use the program's font for their lettering. Throws
// std::runtime_error when a name breaks the pack's rules.
std::vector<PackItem> MakeDemoItems(const VgaFont& font);

}  // namespace tools
