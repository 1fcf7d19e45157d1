// One published frame onto the terminal: worked out as cells, compared with
// what the terminal shows, and only the changed cells sent.
#pragma once
#include "hosts/terminal/terminal_cells.h"
#include "hosts/terminal/terminal_screen.h"
#include "machine/frame.h"

namespace hosts {

// Draws `frame` on `screen`, where `shown` is what the terminal shows now
// (empty: unknown); `shown` then holds the new content.
void DrawFrame(CursesScreen& screen, CellGrid& shown, const machine::Frame& frame);

}  // namespace hosts
