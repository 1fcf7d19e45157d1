#include "viewers/wav_player.h"

// The player comes with the sound card driver. Until then no card is ever
// found (SbPresent stays false), so nothing calls this.
void PlayWav(uint16_t) {}
