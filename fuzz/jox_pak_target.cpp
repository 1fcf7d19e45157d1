// jox-pak on a pack made of the fuzzer's bytes: every verb that reads a pack
// (list, info, check, extract as a tree and flat), a compact copy and the
// pack compacted in place (rebuild), each checked again; and the same bytes
// as the file list of create --from. What it prints is closed off
// (scripts/fuzz.sh: -close_fd_mask); a write outside the run's directory, a
// crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "jox_pak/verbs.h"
#include "support/confined_files.h"
#include "support/fuzz_run.h"

namespace {

void RunVerb(host_files::FileSystem& files, const std::vector<std::string>& arguments) {
  try {
    const jox_pak::CommandLine line = jox_pak::ParseCommandLine(arguments);
    jox_pak::Console console(line.verbosity, false, line.verb == "cat");
    jox_pak::RunCommandLine(files, console, line);
  } catch (const paklib::Failure&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const jox_fuzz::FuzzRun run;
  const std::string dir = run.Dir();
  const std::string pack = dir + "/in.pak";
  run.Start("in.pak", data, size);
  std::filesystem::create_directory(dir + "/tree");
  std::filesystem::create_directory(dir + "/flat");
  jox_fuzz::ConfinedFileSystem files(dir);
  for (const char* verb : {"list", "info", "check"}) {
    RunVerb(files, {verb, pack});
    RunVerb(files, {verb, pack, "--json"});
  }
  RunVerb(files, {"-v", "extract", pack, "-C", dir + "/tree"});
  RunVerb(files, {"extract", pack, "-C", dir + "/flat", "--flat"});
  RunVerb(files, {"rebuild", pack, dir + "/copy.pak"});
  RunVerb(files, {"check", dir + "/copy.pak"});
  RunVerb(files, {"rebuild", pack});
  RunVerb(files, {"check", pack});

  run.Start("list", data, size);
  RunVerb(files, {"create", dir + "/new.pak", "-C", dir + "/flat", "--from", dir + "/list"});
  return 0;
}
