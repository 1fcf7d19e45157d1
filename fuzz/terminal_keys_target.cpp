// The terminal's key decoder on the fuzzer's bytes, as a terminal sends them:
// the first byte says how the rest arrives (reads of 1 to 16 bytes, and
// whether the wait for more runs out between them), the rest is the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "hosts/terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = 1 + (data[0] & 0x0F);
  const bool waitRunsOut = (data[0] & 0x80) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  hosts::KeyDecoder decoder;
  std::vector<hosts::KeyEvent> events;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    decoder.Feed(bytes.substr(at, chunk), events);
    if (waitRunsOut && decoder.Holding()) decoder.Expire(events);
  }
  decoder.Expire(events);
  if (decoder.Holding()) std::abort();
  // Every event is a key, a break or a suspend; a keystroke has a code.
  for (const hosts::KeyEvent& e : events)
    if (e.kind == hosts::KeyEvent::Kind::None || (e.kind == hosts::KeyEvent::Kind::Keystroke && e.keystroke == 0))
      std::abort();
  return 0;
}
