/*
 * Compares two grids row by row; a size mismatch is tested before `shown` is indexed, so an empty
 * `shown` gets everything sent.
 */
#include "hosts/terminal/terminal_diff.h"

namespace hosts {

size_t SendChanges(const CellGrid& shown, const CellGrid& next, CellSink& sink) {
  const bool all = shown.width != next.width || shown.height != next.height;
  size_t sent = 0;
  for (int y = 0; y < next.height; ++y)
    for (int x = 0; x < next.width; ++x)
      if (all || !(shown.At(x, y) == next.At(x, y))) {
        sink.Put(x, y, next.At(x, y));
        ++sent;
      }
  return sent;
}

}  // namespace hosts
