/*
 * Runs the program from its start-up report through title screen and browser to exit. StartUp
 * resets the shared state, prints the report and lets the command-line check halt before the pack
 * is opened, loaded and classified, in that order. The steps work through program-wide globals,
 * such as the Sound Blaster's port and the pack file that ShutDown closes.
 */
#include "main/jox.h"

#include <string>

#include "main/browser.h"
#include "main/hex_text.h"
#include "main/program_state.h"
#include "pack/entry_types.h"
#include "pack/open_pack.h"
#include "pack/pack_directory.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "sound/sound_blaster.h"
#include "title/title_screen.h"
#include "toolkit/console.h"
#include "toolkit/file_exists.h"
#include "toolkit/screen.h"
#include "viewers/wav_player.h"

namespace {

constexpr uint32_t kMemoryNeeded = 350000;

void Line(const char* text) {
  WriteText(text);
  NewLine();
}

// Only warns: start-up goes on afterwards, and exactly 350000 free bytes already pass without the
// message.
void WarnOnLowMemory() {
  if (platform::HeapFree() >= kMemoryNeeded) return;
  WriteText(" Not enough base memory to execute. 350 k needed minimum!");
  NewLine();
  NewLine();
}

// The three steps are announced before any of them runs; what they find is printed under the
// Result heading.
void WriteBanner() {
  WriteText("J\xF9O\xF9X v1.1 " + std::string(45, '\xC4'));
  NewLine();
  NewLine();
  Line("Initialising:");
  NewLine();
  Line(" \xFE Checking Command Line");
  Line(" \xFE Detecting Sound Blaster");
  Line(" \xFE Reading/Init Pack");
  NewLine();
  Line("Result:");
  NewLine();
}

void ReportSoundBlaster() {
  DetectSoundBlaster();
  if (SbPresent) {
    // Turns the port into the number of 16-port steps above 0x200: 0x220 gives 2, 0x240 gives 4.
    InitDsp(static_cast<uint16_t>((SbBasePort - 0x200) / 16));
    WriteText("SoundBlaster found at 0x");
    WriteText(HexText(SbBasePort, 3));
  } else {
    WriteText("Sound Blaster NOT found. No WAV file support!");
  }
  NewLine();
  NewLine();
}

// Exit code 1 means no argument was given, 2 that the named file does not exist; arguments after
// the first are not looked at.
void CheckCommandLine() {
  if (platform::ParamCount() == 0) {
    Line("Syntax incorrect:");
    Line("  'JOX <filename.pak>'");
    NewLine();
    Line("Where <filename.pak> is an id Software PAK file.");
    NewLine();
    Line("Exiting on code 1");
    NewLine();
    platform::Halt(1);
  }
  const std::string name = platform::ParamStr(1);
  if (!FileExists(name)) {
    WriteText("Specified file: '");
    WriteText(name);
    WriteText("' does not exist.");
    NewLine();
    Line("Exiting on code 2");
    NewLine();
    platform::Halt(2);
  }
}

}  // namespace

void StartUp() {
  ResetProgramState();
  InitConsole();
  WarnOnLowMemory();
  WriteBanner();
  ReportSoundBlaster();
  CheckCommandLine();
  OpenPack();
  LoadDirectory();
  ClassifyEntries();
}

void ShutDown() {
  // A sound still playing ends first: timer, vector 08h and speaker as
  // before it started.
  StopWav();
  platform::CloseFile(PackFile);
  FileOpenMode = platform::kReadOnly;
  SetTextColour(7);
  SetBackColour(0);
  ClearWindow();
  SetTextMode();
  platform::Halt(0);
}

void RunJox() {
  StartUp();
  TitleScreen();
  BrowseEntries();
  ShutDown();
}
