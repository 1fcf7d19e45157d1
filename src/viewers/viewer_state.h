// Start-up values of the viewers' globals (see main/program_state.h).
#pragma once

void ResetViewerState();
