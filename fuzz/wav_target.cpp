// A sound entry made of the fuzzer's bytes, played by F5 with a Sound
// Blaster present for a moment and stopped as the end of the program stops
// it; the same bytes are also an existing audio output file that the
// headless host checks before it would write over it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/headless/output_files.h"
#include "main/jox.h"
#include "core/pack_format.h"
#include "support/fuzz_run.h"
#include "toolkit/console.h"
#include "viewers/view_entry.h"
#include "viewers/wav_player.h"

namespace {

// Header, the entry's bytes, and a directory of the one entry "s.wav".
std::vector<uint8_t> OneEntryPack(const uint8_t* data, size_t size) {
  std::vector<uint8_t> pack(core::kHeaderBytes + size + core::kRecordBytes);
  const int32_t length = static_cast<int32_t>(size);
  core::EncodeHeader(
      {core::kPackMagic, static_cast<int32_t>(core::kHeaderBytes) + length, static_cast<int32_t>(core::kRecordBytes)},
      pack.data());
  std::copy(data, data + size, pack.begin() + core::kHeaderBytes);
  core::PackEntry entry;
  const std::string name = "s.wav";
  std::copy(name.begin(), name.end(), entry.name.begin());
  entry.offset = static_cast<int32_t>(core::kHeaderBytes);
  entry.size = length;
  core::EncodeEntry(entry, pack.data() + core::kHeaderBytes + size);
  return pack;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const jox_fuzz::FuzzRun run;
  const std::vector<uint8_t> pack = OneEntryPack(data, size);
  run.Start("wav.pak", pack.data(), pack.size());
  run.Run({"", {"wav.pak"}, 0x220}, [] {
    StartUp();
    ViewEntry(1);
    DelayMs(30);
    StopWav();
  });

  run.Start("out.wav", data, size);
  try {
    hosts::CheckOutputFiles({"JOX_SCREEN", "", hosts::OutputKind::Snapshots},
                            {"JOX_AUDIO_OUT", run.Dir() + "/out.wav", hosts::OutputKind::Wav}, "");
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
