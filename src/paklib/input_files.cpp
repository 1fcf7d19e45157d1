#include "paklib/input_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/safe_names.h"
#include "core/shown_name.h"
#include "paklib/failure.h"
#include "paklib/open_file.h"
#include "paklib/name_text.h"

namespace paklib {
namespace {

// The path's levels as an entry name: "." and empty levels dropped; or
// why the path gives none.
std::string NameOf(const std::string& path, std::string& fault) {
  if (!path.empty() && path.front() == '/')
    fault = core::ShownName(path) + ": an absolute path gives no name below the base directory (use -C)";
  std::string name;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string level = path.substr(start, end - start);
    if (level == "..") fault = core::ShownName(path) + ": a \"..\" level leads out of the base directory";
    if (!level.empty() && level != ".") name += (name.empty() ? "" : "/") + level;
    start = end + 1;
  }
  return name;
}

// The path of `relative` below base, without "." levels in front.
std::string Joined(const std::string& base, std::string relative) {
  while (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  if (relative.empty() || relative == ".") return base;
  return base == "." ? relative : base + "/" + relative;
}

class Gatherer {
  // Files read while their folder is looked at: at most this large, and
  // this much in all.
  static constexpr uint64_t kHeldFile = 4096;
  static constexpr uint64_t kHeldBytes = 16 << 20;

  struct Child {
    host_files::FileInfo info;
    std::string skipped;  // why, when it is
    std::optional<std::string> bytes;
  };

 public:
  Gatherer(host_files::FileSystem& files, const std::string& base, std::optional<core::FileIdentity> skip,
           Reporter& reporter)
      : files_(files), base_(base), skip_(skip), reporter_(reporter) {}

  void Take(const std::string& given) {
    fault_.clear();
    const std::string name = NameOf(given, fault_);
    const std::string path = Joined(base_, given);
    host_files::FileInfo info;
    if (const int error = files_.Stat(path, true, info); error != 0) FailIo(path, "cannot read it", error);
    Visit(name, path, info);
  }

  std::vector<InputFile> Inputs() { return std::move(inputs_); }

 private:
  void Visit(const std::string& name, const std::string& path, const host_files::FileInfo& info,
             std::optional<std::string> bytes = std::nullopt) {
    if (skip_ && info.identity == *skip_) {
      reporter_.Note(core::ShownName(path) + ": skipped: it is the pack itself");
      return;
    }
    if (info.kind == host_files::FileKind::File) {
      inputs_.push_back({name, path, info.size, fault_, std::move(bytes)});
      return;
    }
    if (info.kind != host_files::FileKind::Directory) {
      reporter_.Note(core::ShownName(path) + ": skipped: neither a file nor a folder");
      return;
    }
    std::vector<host_files::ListedName> children;
    if (const int error = files_.ListDirectory(path, children); error != 0)
      FailIo(path, "cannot read the folder", error);
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    // Each child is looked at once, from its folder held open (the kernel
    // walks one level, not the whole path); the folder is closed again
    // before the walk goes down, so that a deep tree holds one at a time.
    std::vector<Child> looked(children.size());
    {
      int fd = -1;
      if (const int error = files_.OpenDirectory(path, fd); error != 0) FailIo(path, "cannot read the folder", error);
      const OpenFile folder(files_, fd, path);
      // Opening first pays for small files only (a larger one is opened
      // again when it is copied): once a folder shows a larger one, the
      // rest of it is looked at first.
      bool opening = true;
      for (size_t k = 0; k < children.size(); ++k) {
        Child& child = looked[k];
        const std::string& leaf = children[k].name;
        if (opening && children[k].kind == host_files::FileKind::File && OpenAndLook(fd, path + "/" + leaf, leaf, child)) {
          opening = child.bytes.has_value();
          continue;
        }
        if (const int error = files_.StatBelow(fd, {leaf}, child.info); error != 0)
          FailIo(path + "/" + leaf, "cannot read it", error);
        if (child.info.kind != host_files::FileKind::Link) continue;
        if (files_.StatFrom(fd, leaf, child.info) != 0)
          child.skipped = "a link to nothing";
        else if (child.info.kind == host_files::FileKind::Directory)
          child.skipped = "a link to a folder is not followed";
      }
    }
    for (size_t k = 0; k < children.size(); ++k) {
      const std::string childPath = path + "/" + children[k].name;
      if (!looked[k].skipped.empty())
        reporter_.Note(core::ShownName(childPath) + ": skipped: " + looked[k].skipped);
      else
        Visit(name.empty() ? children[k].name : name + "/" + children[k].name, childPath, looked[k].info,
              std::move(looked[k].bytes));
    }
  }

  // A file the listing calls one is opened and described through what was
  // opened, one name look-up where a look and an open take two, and a small
  // one is read there and then (while what is held stays under a bound).
  // False: it is no file now (or a link to none); the caller looks at what
  // it is.
  bool OpenAndLook(int folder, const std::string& path, const std::string& leaf, Child& child) {
    int fd = -1;
    if (const int error = files_.OpenFrom(folder, leaf, false, fd); error != 0) {
      if (error == ENOENT || error == ELOOP) return false;
      FailIo(path, "cannot open", error);
    }
    OpenFile file = OpenFile::Measured(files_, fd, path);
    if (const int error = files_.StatHandle(fd, child.info); error != 0) FailIo(path, "cannot read it", error);
    if (child.info.kind != host_files::FileKind::File) return false;
    if (child.info.size <= kHeldFile && held_ + child.info.size <= kHeldBytes) {
      std::string bytes(static_cast<size_t>(child.info.size), '\0');
      file.ReadExact(bytes.data(), bytes.size(), 0);
      held_ += child.info.size;
      child.bytes = std::move(bytes);
    }
    return true;
  }

  host_files::FileSystem& files_;
  std::string base_;
  std::optional<core::FileIdentity> skip_;
  Reporter& reporter_;
  std::string fault_;  // of the path being taken
  std::vector<InputFile> inputs_;
  uint64_t held_ = 0;  // bytes of files read while gathering
};

}  // namespace

std::vector<InputFile> GatherInputs(host_files::FileSystem& files, const std::string& base,
                                    const std::vector<std::string>& paths, std::optional<core::FileIdentity> skip,
                                    Reporter& reporter) {
  Gatherer gatherer(files, base, skip, reporter);
  for (const std::string& path : paths) gatherer.Take(path);
  return gatherer.Inputs();
}

std::array<uint8_t, core::kNameBytes> NameField(const std::string& name, const NameCoding& coding) {
  const auto refuse = [&](const std::string& why) {
    throw Failure(ExitCode::Refused, "name " + coding.Shown(name) + " refused: " + why);
  };
  if (name.empty()) refuse("it is empty");
  if (name.size() >= core::kNameBytes)
    refuse(std::to_string(name.size()) + " bytes; a new name holds at most 55, since a game engine reads names up to "
                                         "a terminating zero byte, which a name of 56 leaves no room for");
  if (name.find('\\') != std::string::npos) refuse("extraction reads '\\' as a separator");
  if (name.find('\0') != std::string::npos) refuse("it holds a zero byte");
  const core::ParsedName parsed(name);
  if (parsed.TreeFault() != core::NameFault::None || parsed.FlatFault() != core::NameFault::None)
    refuse("extraction would refuse it");
  std::array<uint8_t, core::kNameBytes> field{};
  std::copy(name.begin(), name.end(), field.begin());
  return field;
}

}  // namespace paklib
