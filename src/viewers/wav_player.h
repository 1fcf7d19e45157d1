// Sound entries (.wav), played in the background through the timer interrupt.
#pragma once
#include <cstdint>

// Starts playing the entry; only called when a card was found.
void PlayWav(uint16_t entry);
