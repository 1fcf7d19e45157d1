// The whole program on a pack made of the fuzzer's bytes: start-up loads and
// classifies it, then each entry is extracted (F1) and viewed or played
// (F5), the pack information is shown (F6), every entry is extracted as a
// tree into the run's directory (F2); in half of the runs the first entry is
// then renamed (F8) and removed (F3) in place and the pack rebuilt into a
// new file (F7); Esc ends the program. The title screen is left out: with
// no title picture it is a fade, the same for every pack, that took 40% of
// each run; the pack is opened read and write, the program's own file read
// only afterwards, as the title screen's look for its picture leaves it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "main/browser.h"
#include "main/jox.h"
#include "platform/files.h"
#include "core/pack_format.h"
#include "support/fuzz_run.h"

namespace {

constexpr uint32_t kMostEntries = core::kLoadLimit;  // more: start-up refuses the pack

uint32_t EntryCount(const uint8_t* data, size_t size) {
  if (size < core::kHeaderBytes) return 0;
  const core::PackHeader header = core::DecodeHeader(data);
  const uint32_t records = static_cast<uint32_t>(header.dirLength) / core::kRecordBytes;
  return records > kMostEntries ? 0 : records;
}

// Commands that clear the keyboard first get their key after a wait. An
// entry whose data runs past the end of the pack ends the program at the
// first command that reads it: F5 comes first in a pack of odd length. The
// rebuild asks once more when the pack is damaged: a "y" too many goes into
// the new name.
std::string KeysFor(uint32_t entries, size_t size) {
  std::string keys;
  for (uint32_t i = 0; i < entries; ++i) keys += size % 2 == 1 ? "F5 +1 Space F1 Space Down " : "F1 Space F5 +1 Space Down ";
  keys += "F6 +1 Space F2 +1 y . Enter +1 y +1 Space ";
  if (size / 2 % 2 == 1) keys += "Home F8 'r.wav' Enter F3 +1 y +1 Space F7 +1 y +1 y +1 'n.pak' Enter +1 Space ";
  return keys + "Esc";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const jox_fuzz::FuzzRun run;
  run.Start("fuzz.pak", data, size);
  run.Run({KeysFor(EntryCount(data, size), size), {"fuzz.pak"}, 0x220}, [] {
    StartUp();
    FileOpenMode = platform::kReadOnly;
    BrowseEntries();
    ShutDown();
  });
  return 0;
}
