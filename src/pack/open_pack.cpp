/*
 * Compares two file identities, one found through the name and one through the pack's handle.
 */
#include "pack/open_pack.h"

#include "core/file_identity.h"
#include "pack/pack_directory.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/runtime.h"

bool NamesOpenPack(std::string_view name) {
  constexpr uint16_t kFileNotFound = 2;
  constexpr uint16_t kPathNotFound = 3;
  platform::FileIdentity file;
  const uint16_t error = platform::DosFileIdentity(name, file);
  if (error == kFileNotFound || error == kPathNotFound) return false;
  // Any other error must not pass as false, or the caller would treat the name as a different
  // file.
  platform::IoCheck(error);
  return core::IsOpenPack(file, platform::HandleIdentity(PackFile));
}
