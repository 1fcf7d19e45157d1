// Little-endian fields and whole-file I/O for the build-time tools.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/little_endian.h"

namespace tools {

using Bytes = std::vector<uint8_t>;

inline void PutLe16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutLe32(Bytes& out, uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

inline void StoreLe32(Bytes& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}


// Byte by byte: GCC 12 mistakes a range insert into an empty vector for
// an overflow.
inline void PutBytes(Bytes& out, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) out.push_back(b);
}

inline void PutText(Bytes& out, const std::string& text) {
  for (char c : text) out.push_back(static_cast<uint8_t>(c));
}

// Reads a whole file; throws std::runtime_error naming the file on failure.
Bytes ReadFile(const std::string& path);
// Writes a whole file anew; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const Bytes& data);

}  // namespace tools
