/*
 * Turns raw name bytes into printable text, JSON strings and hex. ShownName goes through the bytes
 * once, keeping printable ASCII and whatever SequenceLength accepts, and escaping the rest.
 * ShownWidth counts on that output being valid UTF-8, and JsonString passes bytes from 0x7F up
 * unchanged, so raw names should go through ShownName first.
 */
#include "jox_pak/name_text.h"

#include <cstdint>

namespace jox_pak {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscape(std::string& out, uint8_t byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The length of the valid UTF-8 sequence at text[at], or 0.
size_t SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[at + k]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  uint32_t code = 0;
  // Leads 0xC0 and 0xC1 are left out because they could only encode values that fit in one byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // The byte helper checks no bounds, so this must come before the continuation bytes are read.
  if (at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    code = code << 6 | (byte(k) & 0x3Fu);
  }
  // Indexed by length, the smallest code that needs that many bytes. E0 80 80 decodes to 0, below
  // 0x800, and is rejected as overlong.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code >= 0x80 && code <= 0x9F) return 0;  // C1 controls
  return length;
}

}  // namespace

std::string ShownName(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    // Doubling keeps a name that literally contains \x41 distinct from an escaped byte.
    if (byte == '\\') {
      out += "\\\\";
      ++i;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++i;
    } else if (const size_t length = byte >= 0x80 ? SequenceLength(bytes, i) : 0; length != 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      // Only one byte is consumed, so the bytes after a broken lead are judged afresh: E2 28
      // becomes \xe2 followed by "(".
      AppendEscape(out, byte);
      ++i;
    }
  }
  return out;
}

size_t ShownWidth(std::string_view shown) {
  size_t width = 0;
  // UTF-8 continuation bytes have the top bits 10 and are not counted, so C3 A9 takes one column.
  for (const char c : shown)
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++width;
  return width;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string RefusalReason(core::NameFault fault) {
  switch (fault) {
    case core::NameFault::LeavesDirectory: return "it would lead out of the directory extraction writes into";
    case core::NameFault::NoFileName: return "it ends in no file name";
    case core::NameFault::HoldsSeparator: return "its bare name still holds a separator";
    case core::NameFault::None: break;
  }
  return "";
}

std::string HexBytes(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

}  // namespace jox_pak
