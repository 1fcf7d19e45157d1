// The Sound Blaster found at start-up.
#pragma once
#include <cstdint>

inline constexpr uint16_t kSbDefaultPort = 0x260;

extern bool SbPresent;
extern uint16_t SbBasePort;
