#include "paklib/input_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/safe_names.h"
#include "core/shown_name.h"
#include "paklib/failure.h"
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
  void Visit(const std::string& name, const std::string& path, const host_files::FileInfo& info) {
    if (skip_ && info.identity == *skip_) {
      reporter_.Note(core::ShownName(path) + ": skipped: it is the pack itself");
      return;
    }
    if (info.kind == host_files::FileKind::File) {
      inputs_.push_back({name, path, info.size, fault_});
      return;
    }
    if (info.kind != host_files::FileKind::Directory) {
      reporter_.Note(core::ShownName(path) + ": skipped: neither a file nor a folder");
      return;
    }
    std::vector<std::string> children;
    if (const int error = files_.ListDirectory(path, children); error != 0)
      FailIo(path, "cannot read the folder", error);
    std::sort(children.begin(), children.end());
    for (const std::string& child : children) {
      const std::string childPath = path + "/" + child;
      host_files::FileInfo link;
      if (const int error = files_.Stat(childPath, false, link); error != 0) FailIo(childPath, "cannot read it", error);
      host_files::FileInfo target = link;
      if (link.kind == host_files::FileKind::Link) {
        if (const int error = files_.Stat(childPath, true, target); error != 0) {
          reporter_.Note(core::ShownName(childPath) + ": skipped: a link to nothing");
          continue;
        }
        if (target.kind == host_files::FileKind::Directory) {
          reporter_.Note(core::ShownName(childPath) + ": skipped: a link to a folder is not followed");
          continue;
        }
      }
      Visit(name.empty() ? child : name + "/" + child, childPath, target);
    }
  }

  host_files::FileSystem& files_;
  std::string base_;
  std::optional<core::FileIdentity> skip_;
  Reporter& reporter_;
  std::string fault_;  // of the path being taken
  std::vector<InputFile> inputs_;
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
  if (core::TreeFault(name) != core::NameFault::None || core::FlatFault(name) != core::NameFault::None)
    refuse("extraction would refuse it");
  std::array<uint8_t, core::kNameBytes> field{};
  std::copy(name.begin(), name.end(), field.begin());
  return field;
}

}  // namespace paklib
