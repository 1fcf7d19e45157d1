// A directory's records written as their bytes in pieces, so that a huge
// directory is never held a second time, encoded whole.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>

#include "core/pack_format.h"
#include "paklib/open_file.h"

namespace paklib {

// The records of one directory in parts that follow on from each other.
using RecordParts = std::initializer_list<std::span<const core::PackEntry>>;

// Writes every record of `parts`, 64 bytes each, from `at` on; a directory
// of up to 16,384 records in one write.
void WriteRecords(OpenFile& file, RecordParts parts, uint64_t at);

}  // namespace paklib
