#include "jox_pak/command_inputs.h"

#include <cerrno>
#include <string>
#include <unordered_set>

#include "paklib/entry_selection.h"
#include "paklib/name_text.h"

namespace jox_pak {

std::vector<paklib::InputFile> GatherCommandInputs(const VerbContext& context, std::optional<core::FileIdentity> pack) {
  const CommandLine& line = context.line;
  const std::vector<std::string> paths = context.Arguments();
  if (paths.empty()) throw paklib::Failure(paklib::ExitCode::Usage, line.verb + ": no files named (jox-pak " + line.verb + " --help)");
  std::vector<paklib::InputFile> inputs = paklib::GatherInputs(context.files, line.directory.value_or("."), paths, pack, context.console);
  std::erase_if(inputs, [&](const paklib::InputFile& input) { return paklib::Excluded(line.excludes, input.name, line.wildcards); });
  if (line.as) {
    if (inputs.size() != 1)
      throw paklib::Failure(paklib::ExitCode::Usage, line.verb + ": --as names one file, and " + std::to_string(inputs.size()) + " were given");
    inputs[0].name = *line.as;
    inputs[0].nameFault.clear();
  }
  // From here on a name is its pack bytes.
  for (paklib::InputFile& input : inputs) {
    if (!input.nameFault.empty()) throw paklib::Failure(paklib::ExitCode::Refused, input.nameFault);
    input.name = context.names.ToPack(input.name);
    paklib::NameField(input.name, context.names);
  }
  // A name is the path below the base, so one name is one file: given
  // again (find names a folder, then each file in it) it is taken once.
  std::unordered_set<std::string> seen;
  seen.reserve(inputs.size());
  std::erase_if(inputs, [&](const paklib::InputFile& input) { return !seen.insert(input.name).second; });
  return inputs;
}

std::optional<core::FileIdentity> IdentityOf(host_files::FileSystem& files, const std::string& path) {
  host_files::FileInfo info;
  const int error = files.Stat(path, true, info);
  if (error == ENOENT) return std::nullopt;
  if (error != 0) paklib::FailIo(path, "cannot look at it", error);
  return info.identity;
}

}  // namespace jox_pak
