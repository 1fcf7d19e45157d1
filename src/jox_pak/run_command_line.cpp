/*
 * Answers a request for help or the version first, then finds the verb by its exact name in a
 * table and runs it with a context built here. The context refers to the files, console and line
 * of the caller, so it must not outlive this call; the verb's exit code is returned unchanged.
 */
#include "jox_pak/verbs.h"

namespace jox_pak {

paklib::ExitCode RunCommandLine(host_files::FileSystem& files, Console& console, const CommandLine& line) {
  if (line.help) {
    console.Result(HelpText(line.verb));
    return paklib::ExitCode::Ok;
  }
  if (line.version) {
    console.Result(VersionText());
    return paklib::ExitCode::Ok;
  }
  // Checked only after help and version, since both work without a verb.
  if (line.verb.empty()) throw paklib::Failure(paklib::ExitCode::Usage, "no verb given (jox-pak --help lists them)");
  const VerbContext context{
      files, console, line, paklib::NameCoding(line.rawNames ? paklib::NameCoding::Mode::Raw : paklib::NameCoding::Mode::Cp437)};
  using Run = paklib::ExitCode (*)(const VerbContext&);
  const std::pair<const char*, Run> verbs[] = {
      {"list", RunList},     {"info", RunInfo},     {"check", RunCheck},   {"cat", RunCat},
      {"extract", RunExtract}, {"create", RunCreate}, {"add", RunAdd},       {"remove", RunRemove},
      {"rename", RunRename}, {"rebuild", RunRebuild}, {"convert", RunConvert},
      {"mount", RunMount},   {"unmount", RunUnmount},
  };
  for (const auto& [name, run] : verbs)
    if (line.verb == name) return run(context);
  throw paklib::Failure(paklib::ExitCode::Usage, "unknown verb " + line.verb);
}

}  // namespace jox_pak
