// Files into a pack with --png: NAME.lmp.png and NAME.pcx.png become the
// pictures NAME.lmp and NAME.pcx (paklib/formats/picture_import.h), every
// other file goes in as it is, and the files of a NAME.wad.d folder, which
// is not turned back into a .wad, are left out with a note.
#pragma once
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "jox_pak/verbs.h"
#include "paklib/formats/palette.h"
#include "paklib/input_files.h"
#include "paklib/name_coding.h"
#include "paklib/pack_writer.h"

namespace jox_pak {

class PictureInput {
 public:
  // `packPalette`: the gfx/palette.lmp of the pack being changed, if any;
  // else a gfx/palette.lmp among the inputs, else as picture_palette.h.
  PictureInput(const VerbContext& context, const std::vector<paklib::InputFile>& inputs,
               std::optional<std::span<const uint8_t>> packPalette);

  // Whether an input is left out (in a .wad.d folder); noted once a folder.
  bool LeftOut(const paklib::InputFile& input);
  // The entry an input becomes. A converted picture's bytes are kept in a
  // nameless file beside the pack that lives as long as this object. Fails
  // (Refused) for a PNG that cannot be read, naming it, and for a second
  // file that gives an entry name taken ("x.lmp" beside "x.lmp.png").
  paklib::PlannedEntry Plan(const paklib::InputFile& input);

 private:
  const VerbContext& context_;
  paklib::formats::Palette palette_;
  std::deque<paklib::OpenFile> scratch_;
  std::vector<std::string> notedFolders_;
  std::map<std::string, std::string> planned_;  // entry names given, and by which file
};

// The entry an input becomes without --png.
paklib::PlannedEntry PlanAsItIs(const paklib::InputFile& input, const paklib::NameCoding& names);

}  // namespace jox_pak
