// Running jox-pak in tests: its verbs inside this process (with a file
// system a test chooses), or the built executable as a user runs it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "jox_pak/command_line.h"
#include "jox_pak/console.h"
#include "jox_pak/verbs.h"
#include "paklib/failure.h"
#include "program/pack_check.h"
#include "program/run_jox.h"
#include "support/scratch_directory.h"
#include "support/shell.h"

namespace jox_test {

inline const std::string kJoxPak = std::string(JOX_BUILD_DIR) + "/jox-pak";

struct VerbRun {
  paklib::ExitCode code = paklib::ExitCode::Ok;
  std::string failure;  // the message of a failure, if one ended the verb
};

// The verb and its arguments, run quietly in this process on `files`.
inline VerbRun RunVerb(host_files::FileSystem& files, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "-q");
  const jox_pak::CommandLine line = jox_pak::ParseCommandLine(arguments);
  jox_pak::Console console(line.verbosity, false);
  try {
    return {jox_pak::RunCommandLine(files, console, line), ""};
  } catch (const paklib::Failure& failure) {
    return {failure.Code(), failure.what()};
  }
}

struct PakRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// `jox-pak ARGS` run by the shell in `dir`, standard input from `input`.
inline PakRun RunPak(const std::string& dir, const std::string& args, const std::string& input = "/dev/null") {
  const std::string errFile = dir + "/.stderr";
  const std::string command = "cd " + ShellQuote(dir) + " && " + kJoxPak + " " + args + " <" + ShellQuote(input) +
                              " 2>" + ShellQuote(errFile);
  PakRun run;
  const ShellRun shell = RunShell(command);
  run.exitCode = shell.exitCode;
  run.out = shell.out;
  run.err = jox_test::ReadFileBytes(errFile);
  std::remove(errFile.c_str());
  return run;
}

}  // namespace jox_test
