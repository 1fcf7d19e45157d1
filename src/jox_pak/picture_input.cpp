/*
 * Plans the pack entries that input files become, converting PNG files on the way. The constructor
 * settles the palette once, and Plan then uses it for each conversion. Plan does not look for
 * .wad.d folders itself, so LeftOut has to be asked about an input first. A converted entry's plan
 * points into a scratch file held by the PictureInput, which must therefore outlive the use of its
 * plans.
 */
#include "jox_pak/picture_input.h"

#include <algorithm>

#include "jox_pak/picture_palette.h"
#include "paklib/formats/picture_import.h"
#include "paklib/name_text.h"

namespace jox_pak {
namespace {

namespace formats = paklib::formats;

constexpr std::string_view kWadFolder = ".wad.d";

// The path of the .wad.d folder an entry name lies in, or "".
std::string WadFolder(const std::string& name) {
  // The marker has to end a path component: "a.wad.d/b.lmp" gives "a.wad.d", while "a.wad.dx/b"
  // and a bare "a.wad.d" give "". With nested folders the outermost is returned.
  for (size_t at = name.find(kWadFolder); at != std::string::npos; at = name.find(kWadFolder, at + 1)) {
    const size_t end = at + kWadFolder.size();
    if (end < name.size() && name[end] == '/') return name.substr(0, end);
  }
  return {};
}

std::vector<uint8_t> ReadWhole(host_files::FileSystem& files, const std::string& path) {
  paklib::OpenFile file = paklib::OpenFile::ForReading(files, path);
  std::vector<uint8_t> bytes(static_cast<size_t>(file.Info().size));
  file.ReadExact(bytes.data(), bytes.size(), 0);
  return bytes;
}

}  // namespace

// Bytes the input already holds are pointed at, not copied, so the input must outlive the plan.
paklib::PlannedEntry PlanAsItIs(const paklib::InputFile& input, const paklib::NameCoding& names) {
  return {paklib::NameField(input.name, names), nullptr, input.path, 0, input.size,
          input.bytes ? &*input.bytes : nullptr};
}

PictureInput::PictureInput(const VerbContext& context, const std::vector<paklib::InputFile>& inputs,
                           std::optional<std::span<const uint8_t>> packPalette)
    : context_(context) {
  // Declared outside the branch because packPalette becomes a view of it, which ChoosePalette
  // still reads below.
  std::vector<uint8_t> given;
  if (!packPalette) {
    const auto found = std::find_if(inputs.begin(), inputs.end(),
                                    [](const paklib::InputFile& input) { return input.name == kPackPaletteName; });
    if (found != inputs.end()) {
      given = ReadWhole(context.files, found->path);
      packPalette = given;
    }
  }
  palette_ = ChoosePalette(context, packPalette);
}

bool PictureInput::LeftOut(const paklib::InputFile& input) {
  const std::string folder = WadFolder(input.name);
  if (folder.empty()) return false;
  if (std::find(notedFolders_.begin(), notedFolders_.end(), folder) == notedFolders_.end()) {
    notedFolders_.push_back(folder);
    context_.console.Note(paklib::ShownName(folder) + "/ left out: a .wad.d folder is not turned back into a .wad");
  }
  return true;
}

paklib::PlannedEntry PictureInput::Plan(const paklib::InputFile& input) {
  const std::optional<std::string> name = formats::PictureEntryName(input.name);
  // Names are claimed as the entry will bear them, before any conversion: "x.lmp.png" claims
  // "x.lmp", so a plain "x.lmp" after it clashes. A failed emplace leaves the first claim in
  // place, which is how the message can name both files.
  const auto [earlier, fresh] = planned_.emplace(name.value_or(input.name), input.path);
  if (!fresh)
    throw paklib::Failure(paklib::ExitCode::Refused, paklib::ShownName(earlier->second) + " and " +
                                                         paklib::ShownName(input.path) + " both give the entry " +
                                                         paklib::ShownName(earlier->first) + "; nothing was written");
  if (!name) return PlanAsItIs(input, context_.names);
  const std::string shown = paklib::ShownName(input.path);
  std::string why;
  const std::optional<formats::ImportedPicture> picture =
      formats::ImportPicture(*name, ReadWhole(context_.files, input.path), palette_, why);
  if (!picture) throw paklib::Failure(paklib::ExitCode::Refused, shown + ": not a picture that can be read: " + why);
  for (const std::string& note : picture->notes) context_.console.Note(shown + ": " + note);
  const std::string& packName = context_.line.operands[0];
  // Earlier plans hold pointers to these elements. Appending to a deque leaves its elements where
  // they are; a vector could move them and leave those pointers dangling.
  paklib::OpenFile& scratch =
      scratch_.emplace_back(paklib::OpenFile::Temporary(context_.files, host_files::DirectoryOf(packName), packName));
  scratch.WriteAll(picture->bytes.data(), picture->bytes.size(), 0);
  return {paklib::NameField(*name, context_.names), &scratch, {}, 0, picture->bytes.size()};
}

}  // namespace jox_pak
