// The verbs of jox-pak. Each reads its operands from the command line,
// reports through the console and returns its exit code; a failure that
// ends the verb is thrown as Failure.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "host_files/file_system.h"
#include "jox_pak/command_line.h"
#include "jox_pak/console.h"
#include "paklib/failure.h"
#include "paklib/name_coding.h"

namespace jox_pak {

struct VerbContext {
  host_files::FileSystem& files;
  Console& console;
  const CommandLine& line;
  paklib::NameCoding names;

  // Fails (Usage) unless min..max operands were given.
  void ExpectOperands(size_t min, size_t max) const;
  // The arguments behind PACK, then those of the --from list. Fails
  // (Usage) when the pack and the list both are standard input.
  std::vector<std::string> Arguments() const;
  // Arguments that name entries, as pack bytes (patterns too: a CP437
  // character is one byte); fails (Refused) naming one that is no name in
  // the coding of `names`.
  std::vector<std::string> NameArguments() const;
  // The --exclude patterns, as NameArguments turns them, for entry names.
  std::vector<std::string> NameExcludes() const;
};

paklib::ExitCode RunList(const VerbContext& context);
paklib::ExitCode RunInfo(const VerbContext& context);
paklib::ExitCode RunCheck(const VerbContext& context);
paklib::ExitCode RunCat(const VerbContext& context);
paklib::ExitCode RunExtract(const VerbContext& context);
paklib::ExitCode RunCreate(const VerbContext& context);
paklib::ExitCode RunAdd(const VerbContext& context);
paklib::ExitCode RunRemove(const VerbContext& context);
paklib::ExitCode RunRename(const VerbContext& context);
paklib::ExitCode RunRebuild(const VerbContext& context);
paklib::ExitCode RunConvert(const VerbContext& context);
paklib::ExitCode RunMount(const VerbContext& context);
paklib::ExitCode RunUnmount(const VerbContext& context);

// Runs the verb the command line names (help and version included).
paklib::ExitCode RunCommandLine(host_files::FileSystem& files, Console& console, const CommandLine& line);

// The tool's help, or a verb's; the version line.
std::string HelpText(const std::string& verb);
std::string VersionText();

}  // namespace jox_pak
