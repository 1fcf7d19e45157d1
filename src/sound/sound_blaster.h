// The Sound Blaster found at start-up.
#pragma once
#include <cstdint>

extern bool SbPresent;
extern uint16_t SbBasePort;
