/*
 * Appends a disk file to the open pack by letting its data take the directory's place. InsertFile
 * makes its first checks before any write, then has the directory guarded, lets CopyIntoPack write
 * the data, asks for the name and writes the directory back behind it. The copy and the new
 * directory offset both depend on the current position of PackFile, so the order of these steps
 * matters.
 */
#include "commands/insert_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/command_window.h"
#include "commands/copy_progress.h"
#include "pack/directory_guard.h"
#include "pack/directory_placement.h"
#include "pack/edit_check.h"
#include "pack/entry_types.h"
#include "pack/names_open_pack.h"
#include "pack/pack_directory.h"
#include "platform/files.h"
#include "toolkit/console.h"
#include "toolkit/file_exists.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

namespace {

constexpr uint32_t kBlockBytes = 2048;

void ShowNotice(std::string_view text) {
  WriteText(text);
  NewLine();
  NewLine();
  ShowAndWaitForKey(" Press a key...");
}

// Both handles must already stand where the copy begins. With 5000 bytes, two blocks move 4096 and
// the last 904 go one at a time; exactly 2048 bytes use no block at all.
void CopyIntoPack(platform::FileHandle source, uint32_t size) {
  std::array<uint8_t, kBlockBytes> block;
  uint32_t left = size;
  if (size > kBlockBytes) {
    for (uint32_t j = 1; j <= size / kBlockBytes; ++j) {
      platform::ReadFile(source, block.data(), kBlockBytes);
      platform::WriteFile(PackFile, block.data(), kBlockBytes);
      ShowCopyProgress(2, false, static_cast<int32_t>(j * kBlockBytes), static_cast<int32_t>(size));
    }
    left = size % kBlockBytes;
  }
  for (; left > 0; --left) {
    uint8_t byte = 0;
    platform::ReadFile(source, &byte, 1);
    platform::WriteFile(PackFile, &byte, 1);
  }
}

}  // namespace

void InsertFile() {
  OpenCommandWindow();
  if (const char* refusal = EditAccessRefusal()) {
    ShowRefusal(refusal);
    return;
  }
  if (!DirectoryAtEnd()) {
    ShowDirectoryNotAtEnd();
    return;
  }
  if (Directory.count >= kDirectoryCapacity) {
    ShowNotice(" The pak directory is full: it holds 980 files already.");
    return;
  }
  WriteText(" Please type the file's name to import: ");
  ShowCursor();
  const std::string fileName = ReadLine();
  HideCursor();
  NewLine();
  if (!FileExists(fileName)) {
    ShowNotice(" The file you entered does not exist. ");
    return;
  }
  // FileExists has left FileOpenMode at read only.
  const platform::FileHandle source = platform::OpenFile(fileName, FileOpenMode);
  const uint32_t start = static_cast<uint32_t>(Directory.header.dirOffset);
  const uint32_t size = platform::FileLength(source);
  // Where the pack will end: the old directory start, the new data, and one record more than now.
  // Computed in 64 bits so that a large source cannot wrap round below the limit.
  const uint64_t finalEnd = uint64_t{start} + size + uint64_t{kRecordBytes} * (Directory.count + 1u);
  std::string_view refusal;
  if (NamesOpenPack(fileName)) {
    refusal = " The pak file cannot be inserted into itself.";
  } else if (finalEnd > core::kFieldLimit) {
    refusal = " The file is too large to fit into this pak file.";
  } else if (const char* inPlace = InPlaceRefusal()) {
    refusal = inPlace;
  }
  if (!refusal.empty()) {
    platform::CloseFile(source);
    ShowNotice(refusal);
    return;
  }
  // The data is about to overwrite the directory. An empty file writes
  // nothing: its entry stays in memory (the directory is no longer at the end).
  if (size > 0) GuardDirectory(static_cast<uint32_t>(finalEnd));
  ClearWindow();
  platform::SeekFile(PackFile, start);
  CopyIntoPack(source, size);
  ++Directory.count;
  // Records are numbered from 1, so the raised count is the index of the new one.
  PackEntry& added = Directory.entries[Directory.count];
  added = PackEntry{};
  added.size = static_cast<int32_t>(platform::FilePosition(source));
  added.offset = static_cast<int32_t>(start);
  NewLine();
  WriteText(" Enter name for tree (max=56 chars):");
  NewLine();
  WriteText("\xFE ");
  const std::string entryName = ReadLine();
  // The answer may come long after the pack was looked at: the directory is
  // not written into a file that another program has replaced meanwhile.
  if (const char* replaced = ReplacedRefusal()) {
    // The header fields are still unchanged, so lowering the count is enough to drop the new entry
    // from memory again.
    --Directory.count;
    platform::CloseFile(source);
    ShowNotice(replaced);
    return;
  }
  std::copy_n(entryName.begin(), std::min<size_t>(entryName.size(), kNameBytes), added.name.begin());
  // Relies on PackFile still standing right behind the copied data: a start of 1000 and 500 bytes
  // give 1500.
  Directory.header.dirOffset = static_cast<int32_t>(platform::FilePosition(PackFile));
  Directory.header.dirLength += static_cast<int32_t>(kRecordBytes);
  WriteBackDirectory();
  ClassifyEntries();
  platform::CloseFile(source);
}
