/*
 * Picks the viewer from the entry's type in the Directory and passes the index on; the picture and
 * text viewers look up the data offset themselves.
 */
#include "viewers/view_entry.h"

#include "pack/pack_directory.h"
#include "sound/sound_blaster.h"
#include "viewers/picture_viewer.h"
#include "viewers/text_screen_viewer.h"
#include "viewers/wav_player.h"

void ViewEntry(uint16_t entry) {
  switch (Directory.types[entry]) {
    case RawGfx:
      ViewPicture(entry);
      break;
    case RawText:
      ViewTextScreen(entry);
      break;
    case WavSound:
      if (SbPresent) PlayWav(entry);
      break;
    default:
      break;
  }
}
