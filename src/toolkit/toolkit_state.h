// Start-up values of the toolkit's globals (see main/program_state.h).
#pragma once

void ResetToolkitState();
