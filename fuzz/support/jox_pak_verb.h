// jox-pak's verbs run in the fuzz target's process, as its command line
// runs them; a failure the verb reports is an answer, not a finding.
#pragma once
#include <string>
#include <vector>

#include "jox_pak/verbs.h"

namespace jox_fuzz {

inline void RunJoxPakVerb(host_files::FileSystem& files, const std::vector<std::string>& arguments) {
  try {
    const jox_pak::CommandLine line = jox_pak::ParseCommandLine(arguments);
    jox_pak::Console console(line.verbosity, false, line.verb == "cat");
    jox_pak::RunCommandLine(files, console, line);
  } catch (const paklib::Failure&) {
  }
}

}  // namespace jox_fuzz
