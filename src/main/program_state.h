// The program's globals back to their start-up values, so one process can
// run the program more than once (tests do). Each folder with program-wide
// state has one Reset<Folder>State() in its <folder>_state.h; a new one is
// called from ResetProgramState.
#pragma once

void ResetProgramState();
