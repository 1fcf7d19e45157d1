/*
 * Ends the program by throwing machine::ProgramEnd, which carries the exit code and the text to
 * report. RunError, Halt and HaltOnBreak each run the exit procedure before they throw, and
 * IoCheck and HeapAllocate lead into RunError on failure. A catch-all handler that does not
 * rethrow would keep the program running.
 */
#include "platform/runtime.h"

#include <cstdio>
#include <string_view>

#include "machine/program_end.h"
#include "platform/machine_access.h"

namespace platform {
namespace {

// A stable segment for each source file: FNV-1a of its folder and name
// (toolkit/keyboard.cpp), so that a build directory does not change it and
// two files of the same name in different folders differ.
uint16_t SegmentOf(std::string_view file) {
  // The first search finds the slash before the file name, the second the one before its folder:
  // /src/toolkit/keyboard.cpp leaves toolkit/keyboard.cpp. With a single slash, as in a/b.cpp, the
  // second finds none and the path stays whole.
  size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos && slash > 0) slash = file.find_last_of("/\\", slash - 1);
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  uint32_t hash = 2166136261u;
  for (char c : file) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return static_cast<uint16_t>(hash ^ (hash >> 16));
}

void (*breakHandler)() = nullptr;
void (*exitProcedure)() = nullptr;

void RunExitProcedure() {
  void (*procedure)() = exitProcedure;
  // Cleared before the call: a run-time error inside the procedure comes back here through
  // RunError, finds null and does not start it again.
  exitProcedure = nullptr;
  if (procedure != nullptr) procedure();
}

}  // namespace

std::string RunErrorText(uint16_t code, std::source_location where) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %u at %04X:%04X.", static_cast<unsigned>(code),
                static_cast<unsigned>(SegmentOf(where.file_name())), static_cast<unsigned>(where.line() & 0xFFFF));
  return text;
}

void RunError(uint16_t code, std::source_location where) {
  RunExitProcedure();
  throw machine::ProgramEnd{code, RunErrorText(code, where)};
}

void IoCheck(uint16_t error, std::source_location where) {
  if (error != 0) RunError(error, where);
}

void* HeapAllocate(uint32_t bytes, std::source_location where) {
  void* block = EnterMachine().Memory().Allocate(bytes);
  if (block == nullptr) RunError(203, where);
  return block;
}

void HeapRelease(void* block, uint32_t bytes) { CurrentMachine().Memory().Release(block, bytes); }

uint32_t HeapFree() { return CurrentMachine().Memory().Free(); }

void SetExitProcedure(void (*procedure)()) { exitProcedure = procedure; }

void Halt(int exitCode) {
  RunExitProcedure();
  throw machine::ProgramEnd{exitCode, {}};
}

void HaltOnBreak() {
  RunExitProcedure();
  machine::Machine& m = CurrentMachine();
  // The text goes along only while the screen is taken. Otherwise it is empty, as the console's
  // BreakOut has already written it.
  throw machine::ProgramEnd{255, m.Video().ScreenTaken() ? kBreakText : ""};
}

void SetBreakHandler(void (*handler)()) { breakHandler = handler; }

void RunBreakAction() {
  if (breakHandler != nullptr) breakHandler();
  // Reached when no handler is set or the handler returns, so this function never returns.
  HaltOnBreak();
}

bool BreakPending() { return CurrentMachine().Keys().BreakLatched(); }
bool TakeBreak() { return CurrentMachine().Keys().TakeBreak(); }

}  // namespace platform
