#include "hosts/terminal/terminal_draw.h"

#include "hosts/terminal/terminal_diff.h"

namespace hosts {

void DrawFrame(CursesScreen& screen, CellGrid& shown, const machine::Frame& frame) {
  CellGrid next = RenderFrame(frame, screen.Width(), screen.Height());
  SendChanges(shown, next, screen);
  if (screen.TakeRepaint()) {
    // Pairs were recycled while cells still showed them: send them all again.
    SendChanges(CellGrid(), next, screen);
    screen.TakeRepaint();
  }
  screen.Update(next);
  shown = std::move(next);
}

}  // namespace hosts
