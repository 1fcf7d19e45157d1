/*
 * Resets the console, empties the palette and nulls GraphicsBuffer without releasing memory.
 */
#include "toolkit/toolkit_state.h"

#include "toolkit/console.h"
#include "toolkit/graphics_buffer.h"
#include "toolkit/palette.h"

void ResetToolkitState() {
  ResetConsole();
  GraphicsBuffer = nullptr;
  PaletteTable = {};
}
