// An archive (zip-based pack, .7z, .tar.*, .rar) as a pack: its files in
// the archive's order, duplicates included; folders are skipped. A name
// arrives as UTF-8 (zip_reader.h) and goes into the pack as CP437.
#pragma once
#include <string>
#include <vector>

#include "host_files/file_system.h"
#include "paklib/formats/conversion.h"
#include "paklib/open_file.h"
#include "paklib/reporter.h"

namespace paklib::formats {

// Writes the pack `path`, which appears only when complete and durable;
// with `strict`, nothing when any entry is left out. An entry is left out
// for a name the pack cannot hold (more than 55 bytes, no CP437 form,
// refused by the name rule), when it is encrypted, of a method that cannot
// be read, or no file. Duplicated names are
// noted. Fails (NotAPack) when the archive cannot be read, (Refused) when
// the pack would outgrow its format (2 GiB - 1), (Io) on the disk's failures.
Conversion WriteArchiveAsPack(host_files::FileSystem& files, OpenFile& archive, const std::string& path,
                                     bool strict, Reporter& reporter);

}  // namespace paklib::formats
