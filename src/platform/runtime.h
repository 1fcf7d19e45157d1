// The DOS runtime's program-wide services: the run-time error report, the
// end of the program, the heap, and the Ctrl-Break handler.
#pragma once
#include <cstdint>
#include <source_location>
#include <string>

#include "machine/program_end.h"

namespace platform {

// What Ctrl-Break writes on its way out.
inline constexpr const char* kBreakText = machine::kBreakReport;

// Ends the program with "Runtime error N at SSSS:OOOO." and exit code N. The
// address is stable for the calling line. The screen is given back first.
[[noreturn]] void RunError(uint16_t code, std::source_location where = std::source_location::current());
// RunError(error) unless error is 0.
void IoCheck(uint16_t error, std::source_location where = std::source_location::current());
// The text of the report, for tests and for RunError.
std::string RunErrorText(uint16_t code, std::source_location where);

// A procedure run once when the program ends, whichever way (run-time
// error, Halt, Ctrl-Break), before the end is reported: the place to remove
// a half-written work file. Null clears it. It must not end the program
// itself; failures there are ignored, the program is ending anyway.
void SetExitProcedure(void (*procedure)());

// Ends the program with this exit code.
[[noreturn]] void Halt(int exitCode);
// Ends the program after Ctrl-Break: exit code 255; "^C" also reaches the
// shell once the screen is given back.
[[noreturn]] void HaltOnBreak();

// Heap: a block of `bytes` from conventional memory; error 203 when there is
// not enough. Release takes the same size back.
void* HeapAllocate(uint32_t bytes, std::source_location where = std::source_location::current());
void HeapRelease(void* block, uint32_t bytes);
// Free conventional memory, all free blocks together.
uint32_t HeapFree();

// Ctrl-Break: whether it has been pressed since the last TakeBreak.
bool BreakPending();
bool TakeBreak();
// The handler run when the program waits for a key that can never come; it
// must end the program (it writes "^C" and halts with 255).
void SetBreakHandler(void (*handler)());

}  // namespace platform
