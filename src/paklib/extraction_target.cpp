/*
 * Writes entries as files below a base directory, reaching each level through the descriptor of
 * the one above it. Write asks Create for a new file, Create asks Directory for the parent's
 * descriptor, and only then are the entry's bytes copied. Opened directories stay in a table for
 * the target's lifetime, so entries of one folder share them. An obstacle on the disk comes back
 * as a refusal in the result, while other errors go to FailIo.
 */
#include "paklib/extraction_target.h"

#include <cerrno>

#include "core/shown_name.h"
#include "paklib/failure.h"

namespace paklib {
namespace {

std::string Joined(const std::vector<std::string_view>& levels, size_t depth) {
  std::string path;
  for (size_t k = 0; k < depth; ++k) {
    if (k > 0) path += '/';
    path += levels[k];
  }
  return path;
}

std::string InTheWay(host_files::FileKind kind) {
  switch (kind) {
    case host_files::FileKind::Link:
      return "a symbolic link is in the way";
    case host_files::FileKind::Directory:
      return "a directory is in the way";
    case host_files::FileKind::File:
      return "a file is in the way";
    case host_files::FileKind::Other:
      break;
  }
  return "something that is no file is in the way";
}

}  // namespace

ExtractionTarget::ExtractionTarget(host_files::FileSystem& files, const std::string& base, core::FileIdentity pack,
                                   OldFiles oldFiles)
    : files_(files), base_(base), pack_(pack), oldFiles_(oldFiles) {
  int fd = -1;
  if (const int error = files_.OpenDirectory(base, fd); error != 0) FailIo(base, "cannot open the directory", error);
  // The empty path stands for the base itself. Directory's recursion ends at this entry, so it has
  // to be there before the first Write.
  directories_.emplace("", OpenFile(files_, fd, base));
}

// Returns the descriptor of the first depth levels, making those that do not exist, or -1 with the
// reason in refusal. The table owns the descriptor; callers only borrow it. For "a/b" at depth 2
// it first gets "a" at depth 1, which gets the base at depth 0.
int ExtractionTarget::Directory(const std::vector<std::string_view>& levels, size_t depth, std::string& refusal) {
  const std::string path = Joined(levels, depth);
  if (const auto known = directories_.find(path); known != directories_.end()) return known->second.Descriptor();
  const int parent = Directory(levels, depth - 1, refusal);
  if (parent < 0) return -1;
  const std::string name(levels[depth - 1]);
  const std::string shown = base_ + "/" + path;
  int fd = -1;
  int error = files_.OpenDirectoryBelow(parent, {name}, fd);
  if (error == ENOENT) {
    error = files_.MakeDirectoryBelow(parent, {name});
    // EEXIST means that someone else made the name since the failed open. The open that follows
    // decides whether it is a usable directory.
    if (error != 0 && error != EEXIST) FailIo(shown, "cannot make the directory", error);
    error = files_.OpenDirectoryBelow(parent, {name}, fd);
  }
  // A link or a file in place of this level refuses the one entry and leaves the target usable for
  // the next.
  if (error == ELOOP || error == ENOTDIR) {
    host_files::FileInfo info;
    files_.StatBelow(parent, {name}, info);
    refusal = InTheWay(info.kind) + " at " + core::ShownName(path);
    return -1;
  }
  if (error != 0) FailIo(shown, "cannot open the directory", error);
  return directories_.emplace(path, OpenFile(files_, fd, shown)).first->second.Descriptor();
}

std::optional<OpenFile> ExtractionTarget::Create(const std::vector<std::string_view>& levels, WriteResult& result) {
  const auto refuse = [&](std::string refusal) -> std::optional<OpenFile> {
    result = {false, std::move(refusal)};
    return std::nullopt;
  };
  std::string refusal;
  // All levels but the last are directories, so levels must not be empty: the unsigned subtraction
  // would wrap.
  const int directory = Directory(levels, levels.size() - 1, refusal);
  if (directory < 0) return refuse(refusal);
  const std::string name(levels.back());
  const std::string path = Joined(levels, levels.size());
  const std::string shown = base_ + "/" + path;
  // The file is made new, never opened: most names are free, and the look
  // at what holds a name is made only when one is taken. An ordinary file
  // of that name is replaced by a new one, so that no write goes through a
  // hard link into a file elsewhere.
  int fd = -1;
  host_files::FileInfo made;
  int error = files_.OpenBelow(directory, {name}, host_files::OpenMode::CreateNew, fd, made);
  if (error == EEXIST || error == ELOOP) {
    host_files::FileInfo existing;
    const int found = files_.StatBelow(directory, {name}, existing);
    if (found == 0) {
      // Keeping an old file is also a result without a write, but its refusal text is empty, which
      // tells it from a real refusal.
      if (oldFiles_ == OldFiles::Keep) return refuse("");
      if (oldFiles_ == OldFiles::Refuse)
        return refuse((existing.kind == host_files::FileKind::File ? std::string("a file") : InTheWay(existing.kind)) +
                      " is there already at " + core::ShownName(path) + " (-k keeps what is there)");
      if (existing.kind != host_files::FileKind::File) return refuse(InTheWay(existing.kind) + " at " + core::ShownName(path));
      // Has to come before the removal below, which would otherwise take away the pack's own name.
      if (core::IsOpenPack(existing.identity, pack_)) return refuse(core::ShownName(path) + " is the pack itself");
      if (const int removed = files_.RemoveBelow(directory, {name}); removed != 0)
        FailIo(shown, "cannot replace it", removed);
    } else if (found != ENOENT) {
      FailIo(shown, "cannot look at it", found);
    }
    // Tried once more, after the old file was removed or had vanished by itself (ENOENT). If the
    // name is taken again the entry is refused, so this cannot loop.
    error = files_.OpenBelow(directory, {name}, host_files::OpenMode::CreateNew, fd, made);
    if (error == EEXIST || error == ELOOP) return refuse("something appeared in the way at " + core::ShownName(path));
  }
  if (error != 0) FailIo(shown, "cannot create it", error);
  result = {true, ""};
  return OpenFile(files_, fd, shown);
}

WriteResult ExtractionTarget::Write(const std::vector<std::string_view>& levels, OpenFile& pack, uint64_t position,
                                    uint64_t size, const std::function<void(uint64_t)>& progress) {
  WriteResult result;
  // Create fills in result either way. A refused entry returns here before anything of the pack is
  // read.
  std::optional<OpenFile> made = Create(levels, result);
  if (!made) return result;
  OpenFile& out = *made;
  // Large entries are copied from file to file, smaller ones go through the window in one write.
  // An entry of size 0 takes neither way: its file is made and stays empty, and progress is not
  // called.
  if (size > ReadWindow::kLargestRead) {
    out.CopyFrom(pack, position, 0, size, progress);
  } else if (size > 0) {
    // The window is kept between calls and replaced only when another OpenFile object is passed,
    // told apart by its address.
    if (windowOn_ != &pack) {
      window_.emplace(pack);
      windowOn_ = &pack;
    }
    out.WriteAll(window_->Bytes(position, static_cast<size_t>(size)), static_cast<size_t>(size), 0);
    if (progress) progress(size);
  }
  out.Close();
  return result;
}

// For bytes already in memory. It goes through Create as well, so the same refusals and the same
// handling of old files apply.
WriteResult ExtractionTarget::Write(const std::vector<std::string_view>& levels, std::span<const uint8_t> bytes) {
  WriteResult result;
  std::optional<OpenFile> out = Create(levels, result);
  if (!out) return result;
  out->WriteAll(bytes.data(), bytes.size(), 0);
  out->Close();
  return result;
}

}  // namespace paklib
