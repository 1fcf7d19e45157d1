#include "pack/open_pack.h"

#include <string>

#include "pack/pack_directory.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "toolkit/console.h"

void OpenPack() {
  FileOpenMode = platform::kReadWrite;
  const std::string name = platform::ParamStr(1);
  // Denying writes to every other open keeps the program itself (the error
  // log, an extraction) from writing into the pack under another name.
  const uint16_t error = platform::DosOpen(name, FileOpenMode | platform::kDenyWrite, PackFile);
  if (error == platform::kDosAccessDenied) {
    PackOpenAs = PackAccess::ReadOnly;
    PackFile = platform::OpenFile(name, platform::kReadOnly | platform::kDenyWrite);
    return;
  }
  platform::IoCheck(error);
  const uint16_t locked = platform::DosLockFile(PackFile);
  if (locked != platform::kDosLockViolation) {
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
