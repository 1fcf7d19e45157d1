/*
 * Holds the run's shared pack state and fills the directory from PackFile. The header is read from
 * the handle's current position, so loading belongs right after the open, before anything else
 * moves it.
 */
#include "pack/pack_directory.h"

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "platform/runtime.h"
#include "toolkit/console.h"

PackDirectory Directory;
platform::FileHandle PackFile = 0;
PackAccess PackOpenAs = PackAccess::ReadWrite;

void LoadDirectory() {
  uint8_t header[kHeaderBytes];
  platform::ReadFile(PackFile, header, kHeaderBytes);
  Directory.header = DecodeHeader(header);
  if (!core::HasPackMagic(Directory.header)) {
    WriteText("Not a valid idPACK file. Ending on code 3.");
    NewLine();
    NewLine();
    platform::Halt(3);
  }
  const uint32_t records = core::RecordCount(Directory.header);
  if (records > kMaxLoadedEntries) {
    WriteText("Sorry, JOX cannot handle more than 950 files in one pack file.");
    NewLine();
    NewLine();
    WriteText("Exiting on code 4");
    NewLine();
    NewLine();
    platform::Halt(4);
  }
  // The limit test above keeps the count within kMaxLoadedEntries, itself 16 bits wide, so this
  // cast loses nothing. Records then fill slots 1 to count.
  Directory.count = static_cast<uint16_t>(records);
  platform::SeekFile(PackFile, core::DirectoryOffset(Directory.header));
  for (uint16_t i = 1; i <= Directory.count; ++i) {
    uint8_t record[kRecordBytes];
    platform::ReadFile(PackFile, record, kRecordBytes);
    Directory.entries[i] = DecodeEntry(record);
  }
}
