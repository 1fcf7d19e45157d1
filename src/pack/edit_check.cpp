#include "pack/edit_check.h"

#include <span>

#include "core/in_place_edit.h"
#include "pack/names_open_pack.h"
#include "pack/pack_directory.h"
#include "platform/dos.h"
#include "platform/files.h"

const char* EditAccessRefusal() {
  switch (PackOpenAs) {
    case PackAccess::ReadOnly: return " The pack is read only; nothing was changed.";
    case PackAccess::InUse: return " Another program has the pack open; nothing was changed.";
    case PackAccess::ReadWrite: break;
  }
  return nullptr;
}

const char* ReplacedRefusal() {
  // Another program may have put a new file in the pack's place or taken
  // its name away (a rename or a removal passes the lock): the file held
  // is then seen by nobody, and an edit made there would be lost.
  if (!NamesOpenPack(platform::ParamStr(1)))
    return " The pack was replaced or removed by another program; nothing was changed.";
  return nullptr;
}

const char* InPlaceRefusal() {
  if (const char* replaced = ReplacedRefusal()) return replaced;
  uint8_t bytes[kHeaderBytes];
  // Drops what was read ahead: the header is read from the disk as it is now.
  platform::CommitFile(PackFile);
  platform::SeekFile(PackFile, 0);
  platform::ReadFile(PackFile, bytes, kHeaderBytes);
  const PackHeader onDisk = DecodeHeader(bytes);
  const PackHeader& held = Directory.header;
  if (onDisk.magic != held.magic || onDisk.dirOffset != held.dirOffset || onDisk.dirLength != held.dirLength)
    return " The pack was changed by another program; nothing was changed.";
  if (!core::InPlaceEditSparesData(held.dirOffset, {Directory.entries.data() + 1, Directory.count}))
    return " The directory lies over the header or an entry's data; nothing was changed.";
  return nullptr;
}
