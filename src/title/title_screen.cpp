#include "title/title_screen.h"


#include "title/ripple.h"
#include "title/sine_table.h"
#include "toolkit/console.h"
#include "toolkit/file_exists.h"
#include "toolkit/graphics_buffer.h"
#include "toolkit/palette.h"
#include "toolkit/pcx_loader.h"
#include "toolkit/screen.h"

namespace {
constexpr const char* kTitlePicture = "jox.pcx";
}

void TitleScreen() {
  AllocSineTable();
  if (FileExists(kTitlePicture)) {
    SetGraphicsMode();
    AllocBuffer();
    LoadPcx(kTitlePicture, 1);
    CopyScreen(Screen(), GraphicsBuffer);
    Ripple ripple;
    do {
      WaitRetrace();
      DrawRippleFrame(ripple);
      AdvanceRipple(ripple);
    } while (!KeyWaiting());
    FreeBuffer();
  }
  FadeOut();
  SetTextMode();
  FreeSineTable();
}
