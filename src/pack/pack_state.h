// Start-up values of the pack folder's globals (see main/program_state.h).
#pragma once

void ResetPackState();
