/*
 * Decides whether an edit may start, from how the pack was opened and from what the disk holds
 * now. EditAccessRefusal looks only at PackOpenAs, while InPlaceRefusal reads the header again and
 * so moves the file position of PackFile. The returned texts are literals, which the caller must
 * not free.
 */
#include "pack/edit_check.h"

#include <span>

#include "core/in_place_edit.h"
#include "pack/pack_directory.h"
#include "platform/files.h"

const char* EditAccessRefusal() {
  switch (PackOpenAs) {
    case PackAccess::ReadOnly: return " The pack is read only; nothing was changed.";
    case PackAccess::InUse: return " Another program has the pack open; nothing was changed.";
    case PackAccess::ReadWrite: break;
  }
  return nullptr;
}

const char* InPlaceRefusal() {
  uint8_t bytes[kHeaderBytes];
  // Drops what was read ahead: the header is read from the disk as it is now.
  platform::CommitFile(PackFile);
  platform::SeekFile(PackFile, 0);
  platform::ReadFile(PackFile, bytes, kHeaderBytes);
  const PackHeader onDisk = DecodeHeader(bytes);
  const PackHeader& held = Directory.header;
  if (onDisk.magic != held.magic || onDisk.dirOffset != held.dirOffset || onDisk.dirLength != held.dirLength)
    return " The pack was changed by another program; nothing was changed.";
  // Comes after the header comparison, since held.dirOffset describes the disk only once both
  // headers agree.
  if (!InPlaceEditSparesData(held.dirOffset, {Directory.entries.data() + 1, Directory.count}))
    return " The directory lies over the header or an entry's data; nothing was changed.";
  return nullptr;
}
