/*
 * Copies one entry's bytes out of the open pack into a freshly created disk file and tells the
 * user how it went. ExtractEntry sets up the screen and calls Write, which checks the name,
 * creates the file and hands its handle to CopyEntry. A refusal comes back as a pointer to its
 * text, and null means the entry was written. Reading goes through the shared PackFile handle,
 * whose position moves with the copy.
 */
#include "commands/extract_entry.h"

#include <array>
#include <string>

#include "commands/command_window.h"
#include "commands/copy_progress.h"
#include "pack/entry_names.h"
#include "pack/names_open_pack.h"
#include "pack/pack_directory.h"
#include "pack/safe_names.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "toolkit/console.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

namespace {

constexpr int32_t kBlockBytes = 4072;

// A negative size (a damaged directory) copies nothing.
void CopyEntry(const PackEntry& entry, platform::FileHandle out) {
  // One seek is enough: the blocks and then the single bytes are read in sequence from here, so
  // PackFile must not be moved during the copy.
  platform::SeekFile(PackFile, static_cast<uint32_t>(entry.offset));
  const int32_t size = entry.size;
  int32_t rest = size;
  if (size > kBlockBytes) {
    std::array<uint8_t, kBlockBytes> block;
    const int32_t blocks = size / kBlockBytes;
    for (int32_t j = 1; j <= blocks; ++j) {
      platform::ReadFile(PackFile, block.data(), kBlockBytes);
      platform::WriteFile(out, block.data(), kBlockBytes);
      ShowCopyProgress(1, true, j * kBlockBytes, size);
    }
    // For 10000 bytes, two blocks take 8144 and 1856 remain for the loop below. An entry of
    // exactly 4072 bytes skips the blocks and goes byte by byte.
    rest = size - blocks * kBlockBytes;
  }
  for (int32_t i = 0; i < rest; ++i) {
    uint8_t byte = 0;
    platform::ReadFile(PackFile, &byte, 1);
    platform::WriteFile(out, &byte, 1);
  }
  platform::CloseFile(out);
}

// Why an entry is not written, for the closing message.
const char* Refusal(NameFault fault) {
  switch (fault) {
    case NameFault::NoFileName: return " Not extracted: its name holds no file name.";
    case NameFault::HoldsSeparator: return " Not extracted: its file name holds a directory separator.";
    default: return " Not extracted: its name leads outside the current directory.";
  }
}

const char* CreateRefusal(uint16_t error) {
  switch (error) {
    case platform::kDosSharingViolation:
      return " Not extracted: that file is the open pack itself.";
    case platform::kDosPathNotFound:
      return " Not extracted: a file or a link stands in the way of its directories.";
    default: return " Not extracted: a link, a directory or a read-only file stands in its place.";
  }
}

// Creates the output file and copies the entry into it; the reason when the
// entry is not written. A name the disk refuses (3, 5, or the open pack) is
// a refusal; any other failure is checked.
const char* Write(uint16_t entry, bool withPaths) {
  const NameFault fault = ExtractionFault(entry, withPaths);
  if (fault != NameFault::None) return Refusal(fault);
  const std::string name = withPaths ? DosPath(entry) : ShortName(entry);
  // Tested before the create call, and answered with the same text as a sharing violation from
  // that call.
  if (NamesOpenPack(name)) return CreateRefusal(platform::kDosSharingViolation);
  platform::FileHandle out = 0;
  const uint16_t error = platform::DosCreateBelow(name, out);
  if (error == platform::kDosPathNotFound || error == platform::kDosAccessDenied ||
      error == platform::kDosSharingViolation)
    return CreateRefusal(error);
  platform::IoCheck(error);
  // CopyEntry also closes the output file, so nothing is left to close here.
  CopyEntry(Directory.entries[entry], out);
  return nullptr;
}

}  // namespace

bool ExtractEntry(uint16_t entry, bool quiet, bool withPaths) {
  if (quiet) {
    SetWindow(2, 16, 79, 24);
    SetTextColour(14);
    SetBackColour(0);
  } else {
    OpenCommandWindow();
    ClearWindow();
  }
  const char* refusal = Write(entry, withPaths);
  if (!quiet) {
    // Wipes the last progress line before the result is shown.
    ClearWindow();
    NewLine();
    if (refusal == nullptr) {
      WriteText(" Done!! Press a key!");
    } else {
      WriteText(refusal);
      NewLine();
      WriteText(" Press a key!");
    }
    NewLine();
    ReadKeyChar();
  }
  SetWindow(1, 1, 80, 25);
  SetTextColour(15);
  SetBackColour(1);
  return refusal == nullptr;
}
