/*
 * Turns a parsed command line into one call: help and version are answered first, then the verb is
 * looked up in a table and given a context that borrows the caller's objects.
 */
#include "jox_pak/verbs.h"

namespace jox_pak {

ExitCode RunCommandLine(FileSystem& files, Console& console, const CommandLine& line) {
  if (line.help) {
    console.Result(HelpText(line.verb));
    return ExitCode::Ok;
  }
  if (line.version) {
    console.Result(VersionText());
    return ExitCode::Ok;
  }
  // Tested after help and version, which are valid without a verb.
  if (line.verb.empty()) throw Failure(ExitCode::Usage, "no verb given (jox-pak --help lists them)");
  const VerbContext context{files, console, line};
  using Run = ExitCode (*)(const VerbContext&);
  const std::pair<const char*, Run> verbs[] = {
      {"list", RunList},     {"info", RunInfo},     {"check", RunCheck},   {"cat", RunCat},
      {"extract", RunExtract}, {"create", RunCreate}, {"add", RunAdd},       {"remove", RunRemove},
      {"rename", RunRename}, {"rebuild", RunRebuild},
  };
  // The match is exact and case-sensitive, and the verb's own exit code is passed on.
  for (const auto& [name, run] : verbs)
    if (line.verb == name) return run(context);
  throw Failure(ExitCode::Usage, "unknown verb " + line.verb);
}

}  // namespace jox_pak
