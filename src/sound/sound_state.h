// Start-up values of the sound folder's globals (see main/program_state.h).
#pragma once

void ResetSoundState();
