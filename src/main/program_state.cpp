/*
 * Runs the four folder resets in turn, pack first, and holds no state itself.
 */
#include "main/program_state.h"

#include "pack/pack_state.h"
#include "sound/sound_state.h"
#include "toolkit/toolkit_state.h"
#include "viewers/viewer_state.h"

void ResetProgramState() {
  ResetPackState();
  ResetToolkitState();
  ResetSoundState();
  ResetViewerState();
}
