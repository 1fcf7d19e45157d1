/*
 * Settles by file identity whether a name leads to the file behind PackFile, which must be open by
 * then; a missing file or directory answers false.
 */
#include "pack/names_open_pack.h"

#include "core/file_identity.h"
#include "pack/pack_directory.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/runtime.h"

bool NamesOpenPack(std::string_view name) {
  platform::FileIdentity file;
  const uint16_t error = platform::DosFileIdentity(name, file);
  if (error == platform::kDosFileNotFound || error == platform::kDosPathNotFound) return false;
  platform::IoCheck(error);
  return core::IsOpenPack(file, platform::HandleIdentity(PackFile));
}
