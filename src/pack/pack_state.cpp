/*
 * Overwrites the pack globals; PackFile becomes 0 without a close.
 */
#include "pack/pack_state.h"

#include "pack/pack_directory.h"
#include "platform/files.h"

void ResetPackState() {
  Directory = PackDirectory{};
  PackFile = 0;
  PackOpenAs = PackAccess::ReadWrite;
  FileOpenMode = platform::kReadOnly;
}
