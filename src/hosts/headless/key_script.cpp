/*
 * Turns the script text into a list of key presses in a single pass from left to right. Each token
 * is either a wait, which is saved up for the next key, or one or more keys, which `add` appends.
 * The first token that fits no form throws, so a caller gets the whole script or nothing.
 */
#include "hosts/headless/key_script.h"

#include <cctype>

#include "hosts/keys.h"
#include "core/shown_name.h"
#include "core/cp437.h"

namespace hosts {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string CharacterName(uint8_t c) {
  // A bare blank would be invisible as a name.
  if (c == ' ') return "Space";
  return core::Cp437ToUtf8(std::string(1, static_cast<char>(c)));
}

}  // namespace

std::vector<ScriptedKey> ParseKeyScript(std::string_view script) {
  std::vector<ScriptedKey> keys;
  // Waits add up until a key takes them: "+100 +50 y" presses y after 150 ms. In a quoted text the
  // first character takes the whole wait and the others get 0.
  uint64_t pendingDelay = 0;
  // Machine time passes tick by tick, so the waits together are bounded as
  // each one is: a script of many long waits would run for minutes.
  constexpr uint64_t kLongestWaitsMs = 86'400'000;
  uint64_t allDelays = 0;
  size_t i = 0;
  auto add = [&](ScriptedKey key, bool typedAhead) {
    key.typedAhead = typedAhead;
    key.delayMs = pendingDelay;
    pendingDelay = 0;
    keys.push_back(std::move(key));
  };
  while (i < script.size()) {
    if (IsBlank(script[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    bool typedAhead = false;
    // A '!' alone or before a blank is not a prefix but the character itself.
    if (script[i] == '!' && i + 1 < script.size() && !IsBlank(script[i + 1])) {
      typedAhead = true;
      ++i;
    }
    if (script[i] == '"' || script[i] == '\'') {
      char quote = script[i];
      size_t close = script.find(quote, i + 1);
      if (close == std::string_view::npos)
        throw std::invalid_argument("unterminated quote in JOX_KEYS at '" + core::ShownName(script.substr(start)) + "'");
      std::string cp437;
      if (!core::Utf8ToCp437(script.substr(i + 1, close - i - 1), cp437))
        throw std::invalid_argument("JOX_KEYS text has a character outside code page 437: " +
                                    core::ShownName(script.substr(start, close + 1 - start)));
      for (size_t k = 0; k < cp437.size(); ++k) {
        uint8_t c = static_cast<uint8_t>(cp437[k]);
        add({CharacterKey(c), false, false, 0, CharacterName(c)}, typedAhead);
      }
      // The closing quote ends the token without a blank, so "ab"Enter gives a, b and Enter.
      i = close + 1;
      continue;
    }
    size_t end = i;
    while (end < script.size() && !IsBlank(script[end])) ++end;
    std::string_view token = script.substr(i, end - i);
    i = end;
    // A lone '+' is the plus key, and after '!' a '+' does not start a wait.
    if (!typedAhead && token.size() > 1 && token[0] == '+') {
      uint64_t ms = 0;
      for (char c : token.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
          throw std::invalid_argument("JOX_KEYS: bad wait '" + core::ShownName(token) + "'");
        ms = ms * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so `ms` cannot overflow: it is at most 86,400,000 before the
        // next digit makes it 864,000,009 at the most.
        if (ms > kLongestWaitsMs) throw std::invalid_argument("JOX_KEYS: wait too long '" + core::ShownName(token) + "'");
      }
      allDelays += ms;
      if (allDelays > kLongestWaitsMs)
        throw std::invalid_argument("JOX_KEYS: the waits add up to more than a day at '" + core::ShownName(token) + "'");
      pendingDelay += ms;
      continue;
    }
    if (token == "CtrlBreak") {
      add({0x0000, true, false, 0, "CtrlBreak"}, typedAhead);
    } else if (auto named = NamedKey(token)) {
      add({*named, false, false, 0, std::string(token)}, typedAhead);
    } else {
      std::string cp437;
      // The length is taken after conversion: an é is two bytes in UTF-8 but one in CP437, and so
      // counts as one character.
      if (core::Utf8ToCp437(token, cp437) && cp437.size() == 1 && static_cast<uint8_t>(cp437[0]) >= 0x20) {
        uint8_t c = static_cast<uint8_t>(cp437[0]);
        add({CharacterKey(c), false, false, 0, CharacterName(c)}, typedAhead);
      } else {
        throw std::invalid_argument("JOX_KEYS: unknown key '" + core::ShownName(token) + "'");
      }
    }
  }
  return keys;
}

}  // namespace hosts
