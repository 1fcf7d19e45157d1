/*
 * Runs the title from picture search to text mode. The sine table is taken before the search and
 * released at the end with or without a picture, while the GraphicsBuffer is taken and freed only
 * inside the picture branch.
 */
#include "title/title_screen.h"

#include "platform/dos.h"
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
// Where an installed jox keeps its picture: share/jox beside its bin folder.
constexpr const char* kInstalledPicture = "..\\share\\jox\\jox.pcx";

}  // namespace

std::string TitlePictureName() {
  if (FileExists(kTitlePicture)) return kTitlePicture;
  const std::string program = platform::ProgramPath();
  const size_t folder = program.rfind('\\');
  if (folder == std::string::npos) return {};
  // The folder keeps its final backslash: C:\\JOX\\BIN\\JOX.EXE leads to
  // C:\\JOX\\BIN\\..\\share\\jox\\jox.pcx.
  const std::string installed = program.substr(0, folder + 1) + kInstalledPicture;
  return FileExists(installed) ? installed : std::string();
}

void TitleScreen() {
  AllocSineTable();
  if (const std::string picture = TitlePictureName(); !picture.empty()) {
    SetGraphicsMode();
    AllocBuffer();
    LoadPcx(picture, 1);
    CopyScreen(Screen(), GraphicsBuffer);
    Ripple ripple;
    // The key is tested after drawing, so one frame appears even when a key already waits.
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
