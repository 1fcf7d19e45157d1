// The files that create and add put into a pack, and the names they get.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/file_identity.h"
#include "core/pack_format.h"
#include "host_files/file_system.h"
#include "paklib/name_coding.h"
#include "paklib/reporter.h"

namespace paklib {

struct InputFile {
  std::string name;  // the entry name: the path below the base, '/' between levels
  std::string path;  // where the file is
  uint64_t size = 0;
  std::string nameFault;  // why the path gives no name, when it does not
  // A small file's bytes, read while its folder was looked at (one name
  // look-up for it in all), or nothing: it is read when it is copied.
  std::optional<std::string> bytes;
};

// Each path, relative to `base`, as a file or as a folder whose files are
// taken in byte order of their names, level by level, so that the same
// tree always gives the same pack. Links to files are read through; links
// to folders below a named folder, and anything that is no file, are
// skipped with a note; `skip` (the pack itself) is skipped too. Fails
// (Io) naming a path that is missing; the names are not judged here.
std::vector<InputFile> GatherInputs(host_files::FileSystem& files, const std::string& base,
                                    const std::vector<std::string>& paths, std::optional<core::FileIdentity> skip,
                                    Reporter& reporter);

// The name field for a new or renamed entry, from its pack bytes. Fails
// (Refused) naming the name as `coding` shows it when it is empty, longer
// than 55 bytes (the format allows 56 with no terminating zero, but the
// engines read a name as a C string and cannot open such an entry), holds
// a '\' or a zero byte, or is one that extraction would refuse.
std::array<uint8_t, core::kNameBytes> NameField(const std::string& name, const NameCoding& coding);

}  // namespace paklib
