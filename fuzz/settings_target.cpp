// The settings read from the environment, on the fuzzer's bytes: the first
// line is BLASTER, the second JOX_MEMORY; the whole input is also quoted as
// a message would quote a bad value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/shown_name.h"
#include "core/utf8.h"
#include "hosts/memory_setting.h"
#include "machine/blaster_setting.h"

namespace {

void CheckBlaster(const std::string& value, bool hostPlaysAudio) {
  try {
    const std::optional<uint16_t> base = machine::SoundBlasterBase(value.c_str(), hostPlaysAudio);
    if (base && (*base < 0x200 || *base > 0x2F0 || *base % 16 != 0)) std::abort();
  } catch (const std::invalid_argument&) {
  }
}

void CheckMemory(std::string_view value) {
  try {
    const uint32_t bytes = hosts::MemorySetting(value);
    if (bytes > 655360 || std::to_string(bytes).size() > value.size()) std::abort();
  } catch (const std::invalid_argument&) {
  }
}

// A quoted value shows no control code that could act on a terminal: no C0
// byte, no DEL, no C1 character (U+0080-U+009F, C2 80-C2 9F in UTF-8), and
// nothing that is not UTF-8.
void CheckQuoted(std::string_view value) {
  const std::string quoted = core::ShownName(value);
  if (!core::IsUtf8(quoted)) std::abort();
  for (size_t i = 0; i < quoted.size(); ++i) {
    const auto byte = static_cast<uint8_t>(quoted[i]);
    if (byte < 0x20 || byte == 0x7F) std::abort();
    if (byte == 0xC2 && i + 1 < quoted.size() && static_cast<uint8_t>(quoted[i + 1]) < 0xA0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\n');
  const std::string_view blaster = input.substr(0, end);
  const std::string_view memory = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  // The environment holds no zero byte: a value ends at its first.
  const std::string blasterValue(blaster.substr(0, blaster.find('\0')));
  CheckBlaster(blasterValue, (size & 1) != 0);
  CheckMemory(memory.substr(0, memory.find('\0')));
  CheckQuoted(input);
  return 0;
}
