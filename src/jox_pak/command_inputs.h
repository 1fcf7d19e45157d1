// The files create and add take from their command line.
#pragma once
#include <optional>
#include <vector>

#include "core/file_identity.h"
#include "jox_pak/input_files.h"
#include "jox_pak/verbs.h"

namespace jox_pak {

// The operands behind PACK and the --from list, walked below -C; fails
// (Refused) when two of them give one name, (Usage) when none is given.
std::vector<InputFile> GatherCommandInputs(const VerbContext& context, std::optional<core::FileIdentity> pack);
// The identity of the file at path, when there is one.
std::optional<core::FileIdentity> IdentityOf(FileSystem& files, const std::string& path);

}  // namespace jox_pak
