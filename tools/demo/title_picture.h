// The title picture: a dusk sky over a striped sun setting into the sea
// (rows 55-131, where the title screen's ripple sways), and the letters
// J, O and X with dots between them, drawn from shapes.
#pragma once
#include "canvas.h"
#include "palette.h"

namespace tools {

struct TitlePicture {
  Canvas pixels{320, 200};
  Palette dacPalette{};  // 6-bit values
};

TitlePicture MakeTitlePicture();

}  // namespace tools
