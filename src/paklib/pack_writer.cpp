#include "paklib/pack_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

#include "core/directory_rewrite.h"
#include "core/little_endian.h"
#include "core/shown_name.h"
#include "paklib/after_commit.h"
#include "paklib/failure.h"
#include "paklib/file_copier.h"
#include "paklib/new_pack_file.h"
#include "paklib/record_writing.h"

namespace paklib {
namespace {

constexpr uint64_t kCopyPiece = 1 << 20;

// Where the new entries' data and the directory go, from `start` on.
struct Layout {
  std::vector<core::PackEntry> records;
  uint64_t dirOffset = 0;
  uint64_t end = 0;
};

// An empty entry takes the offset where the next data begins, or 0 where
// that would be the directory itself, so that the directory stays strictly
// behind every offset.
void KeepEmptyOffTheDirectory(std::span<core::PackEntry> records, uint64_t dirOffset) {
  for (core::PackEntry& record : records)
    if (record.size == 0 && static_cast<uint64_t>(record.offset) >= dirOffset) record.offset = 0;
}

// New data back to back from `start`, in directory order; kept entries keep
// their offsets.
Layout Place(const std::vector<PlannedEntry>& entries, uint64_t start) {
  Layout layout;
  layout.records.reserve(entries.size());
  uint64_t at = start;
  for (const PlannedEntry& entry : entries) {
    core::PackEntry record;
    record.name = entry.name;
    record.size = static_cast<int32_t>(entry.size);
    if (!entry.NewData()) {
      record.offset = static_cast<int32_t>(entry.position);
    } else {
      record.offset = static_cast<int32_t>(at);
      at += entry.size;
    }
    layout.records.push_back(record);
  }
  layout.dirOffset = at;
  layout.end = at + core::kRecordBytes * entries.size();
  KeepEmptyOffTheDirectory(layout.records, layout.dirOffset);
  return layout;
}

void CheckEntrySize(const std::string& name, const PlannedEntry& entry) {
  if (entry.size > core::kFieldLimit)
    throw Failure(ExitCode::Refused, core::ShownName(name) + ": an entry of " + std::to_string(entry.size) +
                                         " bytes is larger than a pack can hold (2 GiB - 1); nothing was changed");
}

void CheckEnd(const std::string& name, uint64_t end) {
  if (end > core::kFieldLimit)
    throw Failure(ExitCode::Refused, core::ShownName(name) + ": the pack would grow to " + std::to_string(end) +
                                         " bytes, more than its format can address (2 GiB - 1); nothing was changed");
}

void CheckLimits(const std::string& name, const std::vector<PlannedEntry>& entries, const Layout& layout) {
  for (const PlannedEntry& entry : entries) CheckEntrySize(name, entry);
  CheckEnd(name, layout.end);
}

std::vector<uint8_t> Records(const std::vector<core::PackEntry>& records) {
  std::vector<uint8_t> bytes(core::kRecordBytes * records.size());
  for (size_t i = 0; i < records.size(); ++i) core::EncodeEntry(records[i], &bytes[core::kRecordBytes * i]);
  return bytes;
}

uint64_t NewBytes(const std::vector<PlannedEntry>& entries) {
  uint64_t total = 0;
  for (const PlannedEntry& entry : entries)
    if (entry.NewData()) total += entry.size;
  return total;
}

// The bytes of entries[first] and of the entries behind it whose bytes
// follow on in the same open source and land back to back in the new pack
// (empty ones between them count in): one range, so that a rebuild of many
// small entries costs a few kernel copies, not one per entry. Returns the
// index behind the run and its length.
size_t RunFrom(const std::vector<PlannedEntry>& entries, const Layout& layout, size_t first, uint64_t& length) {
  const PlannedEntry& start = entries[first];
  const uint64_t at = static_cast<uint32_t>(layout.records[first].offset);
  length = start.size;
  size_t next = first + 1;
  for (; next < entries.size(); ++next) {
    const PlannedEntry& entry = entries[next];
    if (entry.size == 0 && entry.NewData()) continue;
    if (entry.source != start.source || entry.position != start.position + length ||
        static_cast<uint32_t>(layout.records[next].offset) != at + length)
      break;
    length += entry.size;
  }
  return next;
}

void CopyData(OpenFile& to, const std::vector<PlannedEntry>& entries, const Layout& layout, Reporter& reporter) {
  reporter.StartProgress(NewBytes(entries));
  const auto advance = [&](uint64_t bytes) { reporter.Advance(bytes); };
  FileCopier files(to, advance);
  for (size_t i = 0; i < entries.size();) {
    const PlannedEntry& entry = entries[i];
    if (!entry.NewData() || entry.size == 0) {
      ++i;
      continue;
    }
    const uint64_t at = static_cast<uint32_t>(layout.records[i].offset);
    if (entry.source) {
      uint64_t length = 0;
      const size_t next = RunFrom(entries, layout, i, length);
      to.CopyFrom(*entry.source, entry.position, at, length, advance);
      i = next;
      continue;
    }
    files.Copy(entry.path, entry.position, entry.size, at, entry.bytes);
    ++i;
  }
  files.Finish();
  reporter.EndProgress();
}

std::array<uint8_t, core::kHeaderBytes> HeaderBytes(const Layout& layout, size_t recordBytes) {
  core::PackHeader header;
  header.magic = core::kPackMagic;
  header.dirOffset = static_cast<int32_t>(layout.dirOffset);
  header.dirLength = static_cast<int32_t>(recordBytes);
  std::array<uint8_t, core::kHeaderBytes> bytes{};
  core::EncodeHeader(header, bytes.data());
  return bytes;
}

// Sequential writes to a stream that cannot seek, such as a pipe.
class StreamOut {
 public:
  StreamOut(host_files::FileSystem& files, int fd, const std::string& name) : files_(files), fd_(fd), name_(name) {}
  void Put(const uint8_t* bytes, size_t count) {
    while (count > 0) {
      size_t done = 0;
      if (const int error = files_.Write(fd_, bytes, count, done); error != 0) FailIo(name_, "cannot write", error);
      if (done == 0) FailIo(name_, "cannot write", ENOSPC);
      bytes += done;
      count -= done;
    }
  }

 private:
  host_files::FileSystem& files_;
  int fd_;
  const std::string& name_;
};

// Copies exactly the entry's size from its file: a file that is shorter or
// longer now than when it was measured fails, since the header written
// before it already promised that size.
void StreamEntry(host_files::FileSystem& files, const PlannedEntry& entry, StreamOut& out, Reporter& reporter) {
  std::optional<OpenFile> opened;
  OpenFile& from = entry.source ? *entry.source : opened.emplace(OpenFile::ForReading(files, entry.path));
  std::vector<uint8_t> buffer(1 << 20);
  uint64_t position = entry.position;
  const uint64_t end = entry.position + entry.size;
  const auto changed = [&](const std::string& how) {
    throw Failure(ExitCode::Io, core::ShownName(from.Name()) + ": " + how + " while it was read (" + std::to_string(entry.size) +
                                    " bytes when it was measured); the pack written is incomplete");
  };
  while (position < end) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), end - position));
    size_t done = 0;
    if (const int error = files.ReadAt(from.Descriptor(), buffer.data(), want, position, done); error != 0)
      FailIo(from.Name(), "cannot read", error);
    if (done == 0) changed("it shrank to " + std::to_string(position - entry.position) + " bytes");
    out.Put(buffer.data(), done);
    reporter.Advance(done);
    position += done;
  }
  size_t more = 0;
  if (const int error = files.ReadAt(from.Descriptor(), buffer.data(), 1, end, more); error != 0)
    FailIo(from.Name(), "cannot read", error);
  if (more != 0 && !entry.source) changed("it grew");
}

// Each step through the pack's own calls; a commit makes it durable.
// `headerMoved` is set before the first write of the header's placement,
// from which on the old length no longer holds the directory it names.
// A Write step without bytes writes `records`.
void CarryOut(OpenFile& pack, const core::RewritePlan& plan, RecordParts records, bool& headerMoved) {
  enum class Phase { Before, Made, Durable } phase = Phase::Before;
  for (const core::RewriteStep& step : plan) {
    const auto run = [&] {
      switch (step.kind) {
        case core::RewriteStep::Kind::Copy: {
          // In pieces: a copy of the whole directory would hold it once more.
          std::vector<uint8_t> bytes(std::min<uint64_t>(step.count, kCopyPiece));
          for (uint64_t done = 0; done < step.count;) {
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(bytes.size(), step.count - done));
            pack.ReadExact(bytes.data(), piece, step.from + done);
            pack.WriteAll(bytes.data(), piece, step.at + done);
            done += piece;
          }
          break;
        }
        case core::RewriteStep::Kind::Write:
          if (step.bytes.empty())
            WriteRecords(pack, records, step.at);
          else
            pack.WriteAll(step.bytes.data(), step.bytes.size(), step.at);
          break;
        case core::RewriteStep::Kind::Commit: pack.Sync(); break;
        case core::RewriteStep::Kind::Cut: pack.Truncate(step.at); break;
      }
    };
    if (phase == Phase::Before && !step.commitsChange) {
      headerMoved = headerMoved || step.movesHeader;
      run();
      continue;
    }
    if (phase == Phase::Before) {
      // The write of the commit point itself: whether it reached the file
      // is not known.
      headerMoved = true;
      try {
        run();
      } catch (const Failure& failure) {
        throw Failure(failure.Code(), failure.what() + std::string(kOldOrNew));
      }
      phase = Phase::Made;
      continue;
    }
    AfterCommit(phase == Phase::Made ? kMayNotSurvive : kKeepsBytes, run);
    if (step.kind == core::RewriteStep::Kind::Commit) phase = Phase::Durable;
  }
}

// A change that failed before its commit point gives back the room it took
// behind the pack: the header still names the old directory inside the old
// length, so nothing there is needed.
[[noreturn]] void CutBackAndRethrow(OpenFile& pack, uint64_t oldLength, const Failure& failure) {
  const int error = pack.Files().Truncate(pack.Descriptor(), oldLength);
  if (error == 0) throw failure;
  throw Failure(failure.Code(), failure.what() + std::string("; what was written behind the pack could not be cut off (") +
                                    std::strerror(error) + "): the next change or a rebuild reclaims it");
}

// A change of records alone (a removal, a rename) rewrites the directory
// where it lies, as the full-screen program does, so that the file never
// grows: it ends behind the directory or the last data, whichever is
// further. False, with nothing written, where that is not possible (the
// records would lie over kept data, or the temporary copy past what the
// header can address); the caller then writes a new directory behind.
bool RewriteRecords(OpenFile& pack, const PackBefore& before, const PackChange& change, bool& headerMoved) {
  const std::vector<core::PackEntry>& kept = change.records;
  if (!change.replaced.empty() || !change.added.empty() || kept.size() > before.entries) return false;
  if (!core::RecordsFitAt(before.header.dirOffset, kept.size(), kept)) return false;
  uint64_t cutAt = before.DirectoryOffset() + core::kRecordBytes * kept.size();
  for (const core::PackEntry& entry : kept)
    cutAt = std::max(cutAt, static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size));
  if (std::max(before.fileSize, cutAt) + core::kRecordBytes * before.entries > core::kFieldLimit) return false;
  const uint64_t recordBytes = core::kRecordBytes * kept.size();
  CarryOut(pack, core::PlanRecordRewrite(before.header, before.fileSize, recordBytes, cutAt), {kept}, headerMoved);
  return true;
}

uint64_t NewBytes(const PackChange& change) {
  uint64_t total = 0;
  for (const auto& [index, entry] : change.replaced) total += entry.size;
  for (const PlannedEntry& entry : change.added) total += entry.size;
  return total;
}

// Where a change in place puts new data and the directory: behind the last
// entry's data where that is clear of the directory, else behind it.
// Returns where the new data begins and where the file ends.
std::pair<uint64_t, uint64_t> PlaceInPlace(const PackBefore& before, const PackChange& change) {
  const uint64_t grows = NewBytes(change) + core::kRecordBytes * change.Size();
  const uint64_t start = before.dataEnd;
  const bool clearOfDirectory = start + grows <= before.DirectoryOffset() || start >= before.DirectoryEnd();
  const uint64_t at = clearOfDirectory ? start : std::max(start, before.DirectoryEnd());
  return {at, at + grows};
}

void CheckChange(const std::string& name, const PackBefore& before, const PackChange& change) {
  for (const auto& [index, entry] : change.replaced) CheckEntrySize(name, entry);
  for (const PlannedEntry& entry : change.added) CheckEntrySize(name, entry);
  CheckEnd(name, PlaceInPlace(before, change).second);
}

}  // namespace

void WriteNewPack(host_files::FileSystem& files, const std::string& path, const std::vector<PlannedEntry>& entries,
                  Reporter& reporter, bool callerHoldsTarget) {
  const Layout layout = Place(entries, core::kHeaderBytes);
  CheckLimits(path, entries, layout);
  NewPackFile out(files, path, callerHoldsTarget);
  CopyData(out.File(), entries, layout, reporter);
  out.Finish(layout.records, layout.dirOffset);
}

void WriteCompactCopy(host_files::FileSystem& files, const std::string& path, OpenFile& source,
                      std::vector<core::PackEntry>& records, Reporter& reporter, bool callerHoldsTarget) {
  uint64_t total = 0;
  for (const core::PackEntry& record : records) total += static_cast<uint32_t>(record.size);
  const uint64_t dirOffset = core::kHeaderBytes + total;
  CheckEnd(path, dirOffset + core::kRecordBytes * records.size());
  NewPackFile out(files, path, callerHoldsTarget);
  reporter.StartProgress(total);
  const auto advance = [&](uint64_t bytes) { reporter.Advance(bytes); };
  // Entries whose data follow on in the source go in one copy (empty ones
  // between them count in): a few kernel copies, not one per entry.
  uint64_t at = core::kHeaderBytes;
  for (size_t i = 0; i < records.size();) {
    if (records[i].size == 0) {
      records[i++].offset = static_cast<int32_t>(at);
      continue;
    }
    const uint64_t from = static_cast<uint32_t>(records[i].offset);
    uint64_t length = 0;
    for (; i < records.size(); ++i) {
      core::PackEntry& record = records[i];
      if (record.size != 0 && static_cast<uint32_t>(record.offset) != from + length) break;
      record.offset = static_cast<int32_t>(at + length);
      length += static_cast<uint32_t>(record.size);
    }
    out.File().CopyFrom(source, from, at, length, advance);
    at += length;
  }
  reporter.EndProgress();
  KeepEmptyOffTheDirectory(records, dirOffset);
  out.Finish(records, dirOffset);
}

namespace {

void CommitRecords(OpenFile& pack, RecordParts records, uint64_t at, uint64_t cutAt, bool& headerMoved) {
  uint64_t recordBytes = 0;
  for (const std::span<const core::PackEntry> part : records) recordBytes += core::kRecordBytes * part.size();
  const auto length = static_cast<int32_t>(recordBytes);
  CarryOut(pack, core::PlanWriteBack(static_cast<int32_t>(at), length, recordBytes, cutAt), records, headerMoved);
}

// New data goes back to back from `at`: the replaced entries' in directory
// order, then the added ones'; the change's records take their places.
void WriteInPlace(OpenFile& pack, const PackBefore& before, PackChange& change, Reporter& reporter,
                  bool& headerMoved) {
  if (RewriteRecords(pack, before, change, headerMoved)) return;
  CheckChange(pack.Name(), before, change);
  const std::pair<uint64_t, uint64_t> placed = PlaceInPlace(before, change);
  uint64_t at = placed.first;
  // Only the entries with new data are listed again, to be copied.
  Layout fresh;
  std::vector<PlannedEntry> copied;
  const auto place = [&](core::PackEntry& record, const PlannedEntry& entry) {
    record = {entry.name, static_cast<int32_t>(at), static_cast<int32_t>(entry.size)};
    at += entry.size;
    copied.push_back(entry);
    fresh.records.push_back(record);
  };
  for (const auto& [index, entry] : change.replaced) place(change.records.at(index), entry);
  std::vector<core::PackEntry> added(change.added.size());
  for (size_t i = 0; i < added.size(); ++i) place(added[i], change.added[i]);
  KeepEmptyOffTheDirectory(change.records, at);
  KeepEmptyOffTheDirectory(added, at);
  CopyData(pack, copied, fresh, reporter);
  CommitRecords(pack, {change.records, added}, at, placed.second, headerMoved);
}

}  // namespace

PackBefore::PackBefore(const PackContents& contents)
    : header(contents.header), fileSize(contents.fileSize), entries(contents.entries.size()), dataEnd(core::kHeaderBytes) {
  for (const core::PackEntry& entry : contents.entries)
    dataEnd = std::max(dataEnd, static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size));
}

void CommitDirectory(OpenFile& pack, const std::vector<core::PackEntry>& records, uint64_t at, uint64_t cutAt) {
  bool headerMoved = false;
  CommitRecords(pack, {records}, at, cutAt, headerMoved);
}

void WritePackInPlace(OpenFile& pack, const PackBefore& before, PackChange& change, Reporter& reporter) {
  bool headerMoved = false;
  try {
    WriteInPlace(pack, before, change, reporter, headerMoved);
  } catch (const Failure& failure) {
    if (failure.Code() == ExitCode::AfterCommit || headerMoved) throw;
    CutBackAndRethrow(pack, before.fileSize, failure);
  }
}

void RequireFits(const std::string& name, const std::vector<PlannedEntry>& entries) {
  CheckLimits(name, entries, Place(entries, core::kHeaderBytes));
}

void RequireFits(const std::string& name, const PackBefore& before, const PackChange& change) {
  CheckChange(name, before, change);
}

void WritePackToStream(host_files::FileSystem& files, int fd, const std::string& name,
                       const std::vector<PlannedEntry>& entries, Reporter& reporter) {
  const Layout layout = Place(entries, core::kHeaderBytes);
  CheckLimits(name, entries, layout);
  const std::vector<uint8_t> records = Records(layout.records);
  StreamOut out(files, fd, name);
  const auto header = HeaderBytes(layout, records.size());
  out.Put(header.data(), header.size());
  reporter.StartProgress(NewBytes(entries));
  for (const PlannedEntry& entry : entries)
    StreamEntry(files, entry, out, reporter);
  reporter.EndProgress();
  out.Put(records.data(), records.size());
}

}  // namespace paklib
