#include "commands/rebuild_pack.h"

#include <cstdint>
#include <string>
#include <vector>

#include "commands/command_window.h"
#include "commands/copy_progress.h"
#include "pack/directory_placement.h"
#include "pack/names_open_pack.h"
#include "pack/pack_directory.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "toolkit/console.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

namespace {

constexpr uint32_t kCopyBlock = 2048;
constexpr int kWorkNames = 1000;
// Runs killed while others ran may leave work files past the first free
// name: a run removes the stale ones among these first names.
constexpr int kSweptNames = 16;

// The copy being written, until it has the target's name. The exit
// procedure removes it when the program ends before that.
std::string WorkName;
// Zero means that there is no handle left to close.
platform::FileHandle WorkFile = 0;

// Closes the file before deleting it. Results are ignored, as the program is already ending.
void DropWorkFile() {
  if (WorkFile != 0) platform::DosClose(WorkFile);
  WorkFile = 0;
  platform::DosDelete(WorkName);
}

// The directory part of a DOS name, with its separator ("" for the current one).
std::string DirectoryOf(const std::string& name) {
  // "C:\PAKS\NEW.PAK" gives "C:\PAKS\", "C:NEW.PAK" gives "C:", and "NEW.PAK" gives an empty
  // string.
  const size_t separator = name.find_last_of("\\/");
  if (separator != std::string::npos) return name.substr(0, separator + 1);
  if (name.size() >= 2 && name[1] == ':') return name.substr(0, 2);
  return {};
}

// A work file is held locked by the run that writes it, for its whole
// life. One that no live run holds and that begins as every copy begins
// (nothing yet, or a pack header) was left by a run that was killed: the
// next rebuild into its directory takes its name again, or removes it, so
// kills leave at most one. A file of such a name that is anything else is
// never touched.
bool IsStaleWorkFile(const std::string& name) {
  platform::FileHandle handle = 0;
  const uint16_t opened = platform::DosOpen(name, platform::kReadWrite, handle);
  // None of that name, or one this run may not write: no work file of a run.
  if (opened == platform::kDosFileNotFound || opened == platform::kDosAccessDenied) return false;
  platform::IoCheck(opened);
  const uint16_t locked = platform::DosLockFile(handle);
  if (locked != platform::kDosLockViolation) platform::IoCheck(locked);
  bool stale = locked == 0;
  const uint32_t size = stale ? platform::FileLength(handle) : 0;
  if (stale && size > 0) {
    uint8_t header[kHeaderBytes];
    stale = size >= kHeaderBytes;
    if (stale) platform::ReadFile(handle, header, kHeaderBytes);
    stale = stale && core::HasPackMagic(DecodeHeader(header));
  }
  platform::CloseFile(handle);
  return stale;
}

std::string WorkFileName(const std::string& directory, int n) {
  return directory + "JOX$" + std::to_string(n) + ".TMP";
}

// Once the run holds its own work file. A stale file that another run
// removes first is gone all the same.
void RemoveStaleWorkFiles(const std::string& directory, int own) {
  for (int n = 0; n < kSweptNames; ++n) {
    if (n == own || !IsStaleWorkFile(WorkFileName(directory, n))) continue;
    const uint16_t removed = platform::DosDelete(WorkFileName(directory, n));
    if (removed != platform::kDosFileNotFound) platform::IoCheck(removed);
  }
}

// Creates a work file of an unused name beside the target, or of a stale
// one's; never touches another existing file.
void CreateWorkFile(const std::string& target) {
  const std::string directory = DirectoryOf(target);
  for (int n = 0;; ++n) {
    const std::string candidate = WorkFileName(directory, n);
    platform::FileHandle handle = 0;
    uint16_t error = platform::DosCreateNew(candidate, handle);
    if (error == platform::kDosFileExists && IsStaleWorkFile(candidate) && platform::DosDelete(candidate) == 0)
      error = platform::DosCreateNew(candidate, handle);
    if (error == platform::kDosFileExists && n + 1 < kWorkNames) continue;
    platform::IoCheck(error);
    // Refused: another run took the new file for a stale one and removed
    // it just now. The name is no longer this run's to remove.
    const uint16_t locked = platform::DosLockFile(handle);
    if (locked == platform::kDosLockViolation && n + 1 < kWorkNames) {
      platform::DosClose(handle);
      continue;
    }
    WorkName = candidate;
    WorkFile = handle;
    platform::SetExitProcedure(DropWorkFile);
    platform::IoCheck(locked);
    RemoveStaleWorkFiles(directory, n);
    return;
  }
}

void WriteHeader(PackHeader header) {
  uint8_t bytes[kHeaderBytes];
  EncodeHeader(header, bytes);
  platform::WriteFile(WorkFile, bytes, kHeaderBytes);
}

void CopyBytes(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t byte = 0;
    platform::ReadFile(PackFile, &byte, 1);
    platform::WriteFile(WorkFile, &byte, 1);
  }
}

// Whole blocks with a progress line, then the rest byte by byte.
void CopyEntry(int32_t size) {
  // Such an entry keeps its record in the copy but adds no data.
  if (size <= 0) return;
  const uint32_t bytes = static_cast<uint32_t>(size);
  if (bytes <= kCopyBlock) {
    CopyBytes(bytes);
    return;
  }
  uint8_t block[kCopyBlock];
  for (uint32_t k = 1; k <= bytes / kCopyBlock; ++k) {
    platform::ReadFile(PackFile, block, kCopyBlock);
    platform::WriteFile(WorkFile, block, kCopyBlock);
    ShowCopyProgress(2, false, static_cast<int32_t>(k * kCopyBlock), size);
  }
  CopyBytes(bytes % kCopyBlock);
}

void WriteCopy(const std::string& target) {
  CreateWorkFile(target);
  // This first header only holds the place, so that entry data starts behind it. Its directory
  // offset is still the old one and is replaced at the end.
  WriteHeader(Directory.header);
  // Committed once at its start, the copy is kept on the disk as it grows,
  // so the commit at its end has only the last piece to wait for.
  platform::CommitFile(WorkFile);
  ClearWindow();
  const uint16_t count = Directory.count;
  // Entries count from 1 and records from 0, hence the shift by one here and in the loop below.
  std::vector<PackEntry> records(Directory.entries.begin() + 1, Directory.entries.begin() + 1 + count);
  for (uint16_t i = 1; i <= count; ++i) {
    SetCursorPos(2, 17);
    WriteText("Writing File ");
    WriteNumber(i);
    WriteText(" of ");
    WriteNumber(count);
    NewLine();
    const PackEntry& entry = Directory.entries[i];
    // Entries can lie anywhere in the open pack, so each one needs its own seek. The copy is
    // written without seeking, which leaves no gaps.
    platform::SeekFile(PackFile, static_cast<uint32_t>(entry.offset));
    // Must be read before the data is copied. With sizes 100 and 50, the entries start at
    // kHeaderBytes and kHeaderBytes + 100, and the directory at kHeaderBytes + 150.
    records[i - 1u].offset = static_cast<int32_t>(platform::FilePosition(WorkFile));
    CopyEntry(entry.size);
  }
  PackHeader header = Directory.header;
  header.dirOffset = static_cast<int32_t>(platform::FilePosition(WorkFile));
  std::vector<uint8_t> bytes(kRecordBytes * count);
  for (uint16_t i = 0; i < count; ++i) EncodeEntry(records[i], &bytes[kRecordBytes * i]);
  // A pack without entries becomes a header alone.
  if (!bytes.empty()) platform::WriteFile(WorkFile, bytes.data(), static_cast<uint32_t>(bytes.size()));
  platform::SeekFile(WorkFile, 0);
  WriteHeader(header);
  // Commits the data, records and final header before the rename gives them the target's name.
  platform::CommitFile(WorkFile);
  // A failing close frees the handle all the same.
  const platform::FileHandle written = WorkFile;
  // Cleared before the checked close: should that end the program, DropWorkFile deletes the file
  // without closing the handle a second time.
  WorkFile = 0;
  platform::CloseFile(written);
  platform::RenameFile(WorkName, target);
  // Dropped only after the rename, so a failing rename still has the work file removed.
  platform::SetExitProcedure(nullptr);
}

}  // namespace

void RebuildPack() {
  OpenCommandWindow();
  if (static_cast<int32_t>(platform::DosFreeSpace()) < TrueSize()) {
    WriteText(" Sorry: I have detected that there is not enough room on the");
    NewLine();
    WriteText(" current drive to write the pack. Please rectify the problem");
    NewLine();
    WriteText(" and try again.");
    NewLine();
    NewLine();
    ShowAndWaitForKey(" Press a key...");
    return;
  }
  // Equal sizes with the directory at the end mean there is no space to win, so the user is asked
  // whether to go on.
  if (static_cast<int32_t>(platform::FileLength(PackFile)) == TrueSize() && DirectoryAtEnd()) {
    WriteText(" Rebuilding the Pack would not give any advantage at the moment.");
    NewLine();
    WriteText(" Do you wish to continue? (y/n)");
    NewLine();
    if (WaitForYesNo() == 'N') return;
    NewLine();
  }
  WriteText(" This will completely rewrite the pack file to a different");
  NewLine();
  WriteText(" name. Is this okay for you?");
  NewLine();
  // Keeps a leftover key from answering this question.
  FlushKeys();
  if (WaitForYesNo() == 'N') return;
  NewLine();
  WriteText(" Enter the new pack filename: ");
  ShowCursor();
  const std::string name = ReadLine();
  HideCursor();
  if (name.empty()) {
    NewLine();
    ShowAndWaitForKey(" No name given, so nothing was written. Press a key...");
    return;
  }
  // Must come before WriteCopy, whose final rename would otherwise put the copy in place of the
  // pack being read.
  if (NamesOpenPack(name)) {
    NewLine();
    WriteText(" That is the open pack itself; a pack cannot be rebuilt onto itself.");
    NewLine();
    ShowAndWaitForKey(" Nothing was written. Press a key...");
    return;
  }
  WriteCopy(name);
  NewLine();
  ShowAndWaitForKey(" All Done! Press a key...                      ");
}
