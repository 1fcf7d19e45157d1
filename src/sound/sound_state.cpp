/*
 * Puts the globals back as they were before DetectSoundBlaster and InitDsp.
 */
#include "sound/sound_state.h"

#include "sound/sound_blaster.h"

void ResetSoundState() {
  SbPresent = false;
  SbBasePort = kSbDefaultPort;
  DspResetPort = DspReadDataPort = DspWritePort = DspWriteStatusPort = DspReadStatusPort = 0;
}
