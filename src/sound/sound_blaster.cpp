#include "sound/sound_blaster.h"

// No card is probed yet: start-up reports none, and sound entries stay silent.
bool SbPresent = false;
uint16_t SbBasePort = kSbDefaultPort;
