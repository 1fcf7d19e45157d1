#include "pack/pack_state.h"

#include "pack/file_open_mode.h"
#include "pack/pack_directory.h"

void ResetPackState() {
  Directory = PackDirectory{};
  PackFile = 0;
  FileOpenMode = platform::kReadOnly;
}
