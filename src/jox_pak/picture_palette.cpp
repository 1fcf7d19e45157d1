/*
 * Chooses the palette for picture conversion and fetches the pack's own from its directory. The
 * two are separate steps: a caller passes what PackPalette found, or another palette's bytes, to
 * ChoosePalette.
 */
#include "jox_pak/picture_palette.h"

#include "core/directory_checks.h"
#include "paklib/directory_reader.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"

namespace jox_pak {

paklib::formats::Palette ChoosePalette(const VerbContext& context, std::optional<std::span<const uint8_t>> packPalette) {
  if (packPalette) {
    // A pack palette that is too short is only noted, and the next choice is tried; a short
    // --palette file ends the command.
    if (const auto palette = paklib::formats::PaletteFromFile(*packPalette)) return *palette;
    context.console.Note(std::string(kPackPaletteName) + " is shorter than a palette (768 bytes); it is not used");
  }
  if (context.line.palette) {
    const std::string& path = *context.line.palette;
    paklib::OpenFile file = paklib::OpenFile::ForReading(context.files, path);
    // Longer files are accepted and only their first bytes read. The size check ensures a full
    // buffer for the dereference below.
    std::vector<uint8_t> bytes(paklib::formats::kPaletteFileBytes);
    if (file.Info().size < bytes.size())
      throw paklib::Failure(paklib::ExitCode::Refused,
                            paklib::ShownName(path) + ": a palette file holds 768 bytes (256 x red, green, blue)");
    file.ReadExact(bytes.data(), bytes.size(), 0);
    return *paklib::formats::PaletteFromFile(bytes);
  }
  return paklib::formats::ViewerPalette();
}

std::optional<std::vector<uint8_t>> PackPalette(paklib::OpenFile& file) {
  paklib::DirectoryReader reader(file);
  std::optional<core::PackEntry> found;
  reader.ForEach([&](uint64_t, const core::PackEntry& entry) {
    if (!found && paklib::EntryName(entry) == kPackPaletteName) found = entry;
  });
  // Only the first entry of that name counts: if its data lies outside the file, a later one is
  // not tried.
  if (!found || !core::InsideFile(*found, reader.FileSize())) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(found->size));
  file.ReadExact(bytes.data(), bytes.size(), static_cast<uint64_t>(found->offset));
  return bytes;
}

}  // namespace jox_pak
