#include "pack/pack_directory.h"

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "platform/runtime.h"
#include "toolkit/console.h"

PackDirectory Directory;
platform::FileHandle PackFile = 0;
PackAccess PackOpenAs = PackAccess::ReadWrite;

void OpenPack() {
  constexpr uint16_t kAccessDenied = 5;
  constexpr uint16_t kLockViolation = 33;
  FileOpenMode = platform::kReadWrite;
  const std::string name = platform::ParamStr(1);
  // Denying writes to every other open keeps the program itself (the error
  // log, an extraction) from writing into the pack under another name.
  const uint16_t error = platform::DosOpen(name, FileOpenMode | platform::kDenyWrite, PackFile);
  if (error == kAccessDenied) {
    PackOpenAs = PackAccess::ReadOnly;
    PackFile = platform::OpenFile(name, platform::kReadOnly | platform::kDenyWrite);
    return;
  }
  platform::IoCheck(error);
  const uint16_t locked = platform::DosLockFile(PackFile);
  if (locked != kLockViolation) {
    platform::IoCheck(locked);
    PackOpenAs = PackAccess::ReadWrite;
    return;
  }
  platform::CloseFile(PackFile);
  PackOpenAs = PackAccess::InUse;
  PackFile = platform::OpenFile(name, platform::kReadOnly | platform::kDenyWrite);
  WriteText("Another program has this pack open: it is read only for this run.");
  NewLine();
  NewLine();
}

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
  Directory.count = static_cast<uint16_t>(records);
  platform::SeekFile(PackFile, core::DirectoryOffset(Directory.header));
  for (uint16_t i = 1; i <= Directory.count; ++i) {
    uint8_t record[kRecordBytes];
    platform::ReadFile(PackFile, record, kRecordBytes);
    Directory.entries[i] = DecodeEntry(record);
  }
}
