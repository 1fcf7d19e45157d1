// Change detection between what the terminal shows and what it should show,
// so that only changed cells travel to the terminal.
#pragma once
#include "hosts/terminal/terminal_cells.h"

namespace hosts {

// Receives the cells to send to the terminal.
class CellSink {
 public:
  virtual ~CellSink() = default;
  virtual void Put(int x, int y, const Cell& cell) = 0;
};

// Sends to `sink` every cell of `next` that differs from `shown` (every cell
// when the sizes differ). Returns the number of cells sent.
size_t SendChanges(const CellGrid& shown, const CellGrid& next, CellSink& sink);

}  // namespace hosts
