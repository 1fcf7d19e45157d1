// convert on an archive made of the fuzzer's bytes (a zip, .7z, .tar.* or
// .rar, as libarchive finds it), into a pack that is checked again; and the
// bytes as a pack converted to a zip and back. What it prints is closed off
// (scripts/fuzz.sh: -close_fd_mask); a write outside the run's directory, a
// crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "jox_pak/verbs.h"
#include "support/confined_files.h"
#include "support/fuzz_run.h"

namespace {

void RunVerb(host_files::FileSystem& files, const std::vector<std::string>& arguments) {
  try {
    const jox_pak::CommandLine line = jox_pak::ParseCommandLine(arguments);
    jox_pak::Console console(line.verbosity, false);
    jox_pak::RunCommandLine(files, console, line);
  } catch (const paklib::Failure&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const jox_fuzz::FuzzRun run;
  const std::string dir = run.Dir();
  run.Start("in.zip", data, size);
  jox_fuzz::ConfinedFileSystem files(dir);
  RunVerb(files, {"convert", dir + "/in.zip", dir + "/out.pak"});
  RunVerb(files, {"check", dir + "/out.pak"});
  RunVerb(files, {"convert", "--to", "zip", dir + "/in.zip", dir + "/out.zip"});
  RunVerb(files, {"convert", dir + "/out.zip", dir + "/back.pak"});
  return 0;
}
