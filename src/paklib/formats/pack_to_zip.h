// A pack as a zip-based pack (.pk3, .zip): every entry in pack order, its
// name's bytes as they are (up to the first zero), duplicates included.
#pragma once
#include <string>
#include <vector>

#include "host_files/file_system.h"
#include "paklib/formats/conversion.h"
#include "paklib/formats/zip_writer.h"
#include "paklib/open_file.h"
#include "paklib/pack_contents.h"
#include "paklib/reporter.h"

namespace paklib::formats {

// Writes the zip `path`, which appears only when complete and durable;
// duplicated names are noted. Entries a zip cannot hold as files are left
// out: an empty name, or one that ends in a separator (a zip's folder);
// with `strict` nothing is written then. Fails (NotAPack) when an entry's
// data lies outside the pack, (Io) on the disk's failures.
Conversion WritePackAsZip(host_files::FileSystem& files, OpenFile& pack, const PackContents& contents,
                          const std::string& path, const ZipOptions& options, bool strict, Reporter& reporter);

}  // namespace paklib::formats
