// Whether a pack may be changed in place without losing a byte of another
// entry. An in-place edit rewrites the header's dir_offset and dir_length
// (bytes 4-11), writes new data and records from dir_offset on and cuts the
// file behind the new directory: everything from dir_offset to the end of
// the file is written or cut.
#pragma once
#include <cstdint>
#include <span>

#include "core/pack_format.h"

namespace core {

// True when the directory begins behind the 12-byte header and no entry's
// data (size > 0) lies in bytes 4-11 or runs to dir_offset or past it.
// Offsets and sizes are taken as the format's signed fields, compared in
// 64-bit arithmetic.
bool InPlaceEditSparesData(int32_t dirOffset, std::span<const PackEntry> entries);
// Whether writing bytes [from, to) and the header's placement fields
// (bytes 4-11) spares the data of every entry (size 0 holds none): false
// when `from` lies inside the header. The one check behind both programs'
// in-place writes.
bool WriteSparesData(int64_t from, int64_t to, std::span<const PackEntry> entries);

}  // namespace core
