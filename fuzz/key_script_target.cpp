// The headless keyboard script (JOX_KEYS) made of the fuzzer's bytes: read,
// and when it reads, pressed key by key into a program that takes every
// key, as a scripted run would, until the script is used up.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "hosts/headless/key_script.h"
#include "support/fuzz_run.h"
#include "toolkit/console.h"
#include "toolkit/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const jox_fuzz::FuzzRun run;
  // Read from the fuzzer's own buffer, so that a read past its end is seen.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    hosts::ParseKeyScript(bytes);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  run.Run({std::string(bytes), {}, std::nullopt}, [] {
    InitConsole();
    for (;;) {
      while (!KeyWaiting()) {
      }
      ReadKeyChar();
    }
  });
  return 0;
}
