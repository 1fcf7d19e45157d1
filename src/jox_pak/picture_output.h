// Entries out as PNG files with --png (paklib/formats/picture_export.h
// says which, and what each becomes), for extract and cat.
#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "jox_pak/verbs.h"
#include "paklib/extraction_target.h"
#include "paklib/formats/palette.h"
#include "paklib/formats/picture_export.h"
#include "paklib/pack_contents.h"

namespace jox_pak {

class PictureOutput {
 public:
  // Chooses the palette (picture_palette.h) for the pack in `file`.
  PictureOutput(const VerbContext& context, paklib::OpenFile& file);

  // Writes entry number i + 1, whose data lies inside the file, at
  // `levels` below the target: its pictures as PNG files, and the entry as
  // it is where it is no picture or more than one. Notes what could not be
  // converted; returns the first refusal.
  paklib::WriteResult Extract(paklib::ExtractionTarget& target, const std::vector<std::string_view>& levels, size_t i,
                              const core::PackEntry& entry, const std::function<void(uint64_t)>& progress);
  // The chosen entries as PNG to standard output (cat --png), as
  // WriteEntriesOut takes them: an entry that is no .lmp or .pcx picture is
  // named and left out (exit 1).
  paklib::ExitCode WriteOut(uint64_t fileSize, const std::vector<uint32_t>& numbers,
                            const std::vector<core::PackEntry>& entries);

 private:
  std::vector<uint8_t> Bytes(const core::PackEntry& entry);
  paklib::formats::PictureKind KindOf(const core::PackEntry& entry);
  std::string Said(size_t i, const core::PackEntry& entry) const;

  const VerbContext& context_;
  paklib::OpenFile& file_;
  paklib::formats::Palette palette_;
};

}  // namespace jox_pak
