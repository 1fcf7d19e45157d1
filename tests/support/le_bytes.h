// Little-endian fields in byte strings, for tests and benchmarks that build
// or check files; the byte work is the shared core's.
#pragma once
#include <cstdint>
#include <string>

#include "core/little_endian.h"

// `value` as `count` (1 to 4) little-endian bytes.
inline std::string Le(uint32_t value, int count) {
  uint8_t bytes[4];
  core::WriteLe32(bytes, static_cast<int32_t>(value));
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
}

// The `count`-byte (1 to 4) unsigned field at `at`.
inline uint32_t GetLe(const std::string& bytes, size_t at, int count) {
  std::string field = bytes.substr(at, static_cast<size_t>(count));
  field.resize(4, '\0');
  return core::ReadLeU32(reinterpret_cast<const uint8_t*>(field.data()));
}

inline uint32_t GetLeU32(const std::string& bytes, size_t at) { return GetLe(bytes, at, 4); }
// A signed 32-bit field, as the pack format stores offsets and sizes.
inline int32_t GetLe32(const std::string& bytes, size_t at) { return static_cast<int32_t>(GetLe(bytes, at, 4)); }

// Stores the low 32 bits of `value` at `at` (which must lie inside `out`).
inline void PutLe32(std::string& out, size_t at, int64_t value) {
  core::WriteLe32(reinterpret_cast<uint8_t*>(out.data()) + at, static_cast<int32_t>(static_cast<uint32_t>(value)));
}
