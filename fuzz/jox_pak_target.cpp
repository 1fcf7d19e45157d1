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

#include "support/confined_files.h"
#include "support/fuzz_run.h"
#include "support/jox_pak_verb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const jox_fuzz::FuzzRun run;
  const std::string dir = run.Dir();
  const std::string pack = dir + "/in.pak";
  run.Start("in.pak", data, size);
  std::filesystem::create_directory(dir + "/tree");
  std::filesystem::create_directory(dir + "/flat");
  jox_fuzz::ConfinedFileSystem files(dir);
  for (const char* verb : {"list", "info", "check"}) {
    jox_fuzz::RunJoxPakVerb(files, {verb, pack});
    jox_fuzz::RunJoxPakVerb(files, {verb, pack, "--json"});
  }
  jox_fuzz::RunJoxPakVerb(files, {"-v", "extract", pack, "-C", dir + "/tree"});
  jox_fuzz::RunJoxPakVerb(files, {"extract", pack, "-C", dir + "/flat", "--flat"});
  jox_fuzz::RunJoxPakVerb(files, {"rebuild", pack, dir + "/copy.pak"});
  jox_fuzz::RunJoxPakVerb(files, {"check", dir + "/copy.pak"});
  jox_fuzz::RunJoxPakVerb(files, {"rebuild", pack});
  jox_fuzz::RunJoxPakVerb(files, {"check", pack});

  run.Start("list", data, size);
  jox_fuzz::RunJoxPakVerb(files, {"create", dir + "/new.pak", "-C", dir + "/flat", "--from", dir + "/list"});
  return 0;
}
