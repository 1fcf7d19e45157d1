// How host errno values map onto the DOS error numbers.
#pragma once
#include <cstdint>

#include "machine/dos_error_numbers.h"

namespace machine {

// The DOS error for a failed host call; `fault` is used for errors that have
// no DOS counterpart (29 for writes, 30 for reads).
uint16_t DosErrorFromHost(int hostError, uint16_t fault);

}  // namespace machine
