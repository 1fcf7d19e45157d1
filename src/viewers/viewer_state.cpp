/*
 * Sets the playback globals by plain assignment; it does not touch the hardware.
 */
#include "viewers/viewer_state.h"

#include "viewers/wav_player.h"

void ResetViewerState() {
  SavedTimerVector = nullptr;
  TickAccumulator = 0;
  TimerDivisor = 0;
  SamplePosition = 0;
  SampleCount = 0;
  SoundPlaying = false;
}
