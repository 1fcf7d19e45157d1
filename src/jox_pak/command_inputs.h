// The files create and add take from their command line.
#pragma once
#include <optional>
#include <vector>

#include "core/file_identity.h"
#include "jox_pak/verbs.h"
#include "paklib/input_files.h"

namespace jox_pak {

// The operands behind PACK and the --from list, walked below -C, the one
// file renamed by --as; fails (Refused) naming a name that a pack cannot
// hold or extraction would refuse, or one that two files give, and
// (Usage) when no file is named.
std::vector<paklib::InputFile> GatherCommandInputs(const VerbContext& context, std::optional<core::FileIdentity> pack);
// Makes the pack operands[0] of the inputs (create, and add to a missing
// pack); a dry run says each entry instead.
paklib::ExitCode CreatePack(const VerbContext& context, const std::vector<paklib::InputFile>& inputs);
// The identity of the file at path, when there is one (fails on other
// errors than its absence).
std::optional<core::FileIdentity> IdentityOf(host_files::FileSystem& files, const std::string& path);

}  // namespace jox_pak
