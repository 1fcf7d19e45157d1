// Writing packs so that a failure, a crash or a kill at any moment leaves
// either the old pack or the complete new one.
//
// A new pack (create, rebuild) is written into a file without a name beside
// its target and made durable before it takes the target's name in one
// step; until then the target is as it was. A kill between the two steps
// leaves the file under a work name, which the next new pack in that
// directory removes (host_files/work_files.h).
//
// A pack changed in place never has a byte of an entry's data it keeps
// overwritten. A change of records alone (remove, rename) rewrites the
// directory where it lies by the core's guarded plan
// (core/directory_rewrite.h), so the file never grows. Otherwise (add, or
// records that would lie over kept data) new data and the new directory go
// behind the last entry's data where that is clear of the directory, else
// behind the directory. Either way the header's dir_offset and dir_length
// change in one 8-byte write once what they name is durable, and only then
// is anything behind the new directory cut off.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/pack_format.h"
#include "paklib/pack_contents.h"
#include "paklib/reporter.h"

namespace paklib {

// One entry of the pack to write: its name field and its bytes, `size`
// bytes at `position` of `source`, or of the file at `path` (opened only
// while it is copied, so that any number of files can go in); with
// neither, the data the pack being changed already holds at `position`.
struct PlannedEntry {
  std::array<uint8_t, core::kNameBytes> name{};
  OpenFile* source = nullptr;
  std::string path;
  uint64_t position = 0;
  uint64_t size = 0;
  // The file's `size` bytes from `position` on, when they were read before
  // (kept by the caller until the pack is written); else read from `path`.
  const std::string* bytes = nullptr;

  bool NewData() const { return source != nullptr || !path.empty(); }
};

// Fails (Refused) before anything is written when the pack would not fit
// the format's signed 32-bit fields, as RequireReplaceable (new_pack_file.h), and (Io) when
// another program holds a lock on the pack it would replace (the
// full-screen program holds its pack so); that pack stays locked here until
// the new one has its name. `callerHoldsTarget`: the caller has the target
// open and locked itself (a pack rebuilt in place). A file it replaces
// keeps its permission bits.
void WriteNewPack(host_files::FileSystem& files, const std::string& path, const std::vector<PlannedEntry>& entries,
                  Reporter& reporter, bool callerHoldsTarget = false);
// The same for a compact copy of `source`, whose records are `records`
// (each naming its data in `source`), in directory order; the records take
// their places in the copy. No second list of every entry is made.
void WriteCompactCopy(host_files::FileSystem& files, const std::string& path, OpenFile& source,
                      std::vector<core::PackEntry>& records, Reporter& reporter, bool callerHoldsTarget);
// The step that ends an in-place change: writes `records` at `at`, which
// must be clear of every byte the present header and directory reach,
// makes them and all data written before durable, switches the header to
// them in one 8-byte write and cuts the file at `cutAt` (at or behind the
// last byte anything references), made durable in turn.
void CommitDirectory(OpenFile& pack, const std::vector<core::PackEntry>& records, uint64_t at, uint64_t cutAt);

// What an in-place change needs to know of the pack as it was read: a
// change takes the read records over, so they are not held twice.
struct PackBefore {
  core::PackHeader header;
  uint64_t fileSize = 0;
  size_t entries = 0;
  uint64_t dataEnd = 0;  // behind the header and every entry's data

  explicit PackBefore(const PackContents& contents);
  uint64_t DirectoryOffset() const { return core::DirectoryOffset(header); }
  uint64_t DirectoryEnd() const { return DirectoryOffset() + core::kRecordBytes * entries; }
};

// A change in place: the pack's own records as they stay, in order (each
// names data the pack holds already, unless `replaced` gives it new data:
// by the record's index, in ascending order; the record takes the planned
// entry's name) and the new entries behind them.
struct PackChange {
  std::vector<core::PackEntry> records;
  std::vector<std::pair<size_t, PlannedEntry>> replaced;
  std::vector<PlannedEntry> added;

  size_t Size() const { return records.size() + added.size(); }
};

// `pack` is open for writing and locked; `before` is what it held when
// `change` was made of it. The change's records are the directory's bytes
// to be; they are changed as the writer places them.
void WritePackInPlace(OpenFile& pack, const PackBefore& before, PackChange& change, Reporter& reporter);

// Fails (Refused) as the writers do, writing nothing, when the pack would
// not fit the format: a new one, or `before` changed in place. For dry
// runs.
void RequireFits(const std::string& name, const std::vector<PlannedEntry>& entries);
void RequireFits(const std::string& name, const PackBefore& before, const PackChange& change);

// The pack as one stream to `fd` (a pipe, say): header, every entry's data
// in order, directory. Every entry is new data, of the size measured
// before (the header names the directory's place first); a file whose
// size has changed since fails (Io) with what was written incomplete.
// Fails (Refused) before writing when the pack would not fit the format.
void WritePackToStream(host_files::FileSystem& files, int fd, const std::string& name,
                       const std::vector<PlannedEntry>& entries, Reporter& reporter);

}  // namespace paklib
