// The verbs of jox-pak. Each reads its operands from the command line,
// reports through the console and returns its exit code; a failure that
// ends the verb is thrown as Failure.
#pragma once
#include <cstddef>
#include <string>

#include "jox_pak/command_line.h"
#include "jox_pak/console.h"
#include "jox_pak/failure.h"
#include "jox_pak/file_system.h"

namespace jox_pak {

struct VerbContext {
  FileSystem& files;
  Console& console;
  const CommandLine& line;

  // Fails (Usage) unless min..max operands were given.
  void ExpectOperands(size_t min, size_t max) const;
};

ExitCode RunList(const VerbContext& context);
ExitCode RunInfo(const VerbContext& context);
ExitCode RunCheck(const VerbContext& context);
ExitCode RunCat(const VerbContext& context);
ExitCode RunExtract(const VerbContext& context);
ExitCode RunCreate(const VerbContext& context);
ExitCode RunAdd(const VerbContext& context);
ExitCode RunRemove(const VerbContext& context);
ExitCode RunRename(const VerbContext& context);
ExitCode RunRebuild(const VerbContext& context);

// Runs the verb the command line names (help and version included).
ExitCode RunCommandLine(FileSystem& files, Console& console, const CommandLine& line);

// The tool's help, or a verb's; the version line.
std::string HelpText(const std::string& verb);
std::string VersionText();

}  // namespace jox_pak
