// The host-file interface the library works through. For now it is
// jox-pak's; the one host-file layer under both programs replaces it.
#pragma once
#include "jox_pak/file_system.h"

namespace paklib {

using jox_pak::DirectoryOf;
using jox_pak::FileInfo;
using jox_pak::FileKind;
using jox_pak::FileSystem;

}  // namespace paklib
