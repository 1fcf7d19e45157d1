// convert on an archive made of the fuzzer's bytes (a zip, .7z, .tar.* or
// .rar, as libarchive finds it), into a pack that is checked again; and the
// bytes as a pack converted to a zip and back. What it prints is closed off
// (scripts/fuzz.sh: -close_fd_mask); a write outside the run's directory, a
// crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/confined_files.h"
#include "support/fuzz_run.h"
#include "support/jox_pak_verb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const jox_fuzz::FuzzRun run;
  const std::string dir = run.Dir();
  run.Start("in.zip", data, size);
  jox_fuzz::ConfinedFileSystem files(dir);
  jox_fuzz::RunJoxPakVerb(files, {"convert", dir + "/in.zip", dir + "/out.pak"});
  jox_fuzz::RunJoxPakVerb(files, {"check", dir + "/out.pak"});
  jox_fuzz::RunJoxPakVerb(files, {"convert", "--to", "zip", dir + "/in.zip", dir + "/out.zip"});
  jox_fuzz::RunJoxPakVerb(files, {"convert", dir + "/out.zip", dir + "/back.pak"});
  return 0;
}
