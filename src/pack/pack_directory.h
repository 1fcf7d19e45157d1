// The open pack and its directory, for the whole run.
#pragma once
#include <array>
#include <cstdint>

#include "core/pack_format.h"
#include "pack/entry_types.h"
#include "platform/dos.h"

// The pack format's names, as the program's code knows them.
using core::DecodeEntry;
using core::DecodeHeader;
using core::EncodeEntry;
using core::EncodeHeader;
using core::kHeaderBytes;
using core::kNameBytes;
using core::kRecordBytes;
using core::PackEntry;
using core::PackHeader;

inline constexpr uint16_t kDirectoryCapacity = core::kDirectoryCapacity;
inline constexpr uint16_t kMaxLoadedEntries = core::kLoadLimit;

struct PackDirectory {
  PackHeader header;
  uint16_t count = 0;
  // 1-based: slot 0 is never used.
  std::array<PackEntry, kDirectoryCapacity + 1> entries{};
  std::array<EntryType, kDirectoryCapacity + 1> types{};
};

// How the pack is open for this run: for reading and writing, for reading
// only because it cannot be written (its permissions, a read-only medium),
// or for reading only because another program holds it (its lock).
enum class PackAccess : uint8_t { ReadWrite, ReadOnly, InUse };

extern PackDirectory Directory;
extern platform::FileHandle PackFile;
extern PackAccess PackOpenAs;

// Reads and checks the header and copies the directory in; ends the program
// with exit code 3 (not a pack) or 4 (more than 950 entries).
void LoadDirectory();
