/*
 * Converts between packs and other archives, in the direction the target format sets. The format
 * comes from --to or the output's ending, while the input is judged by its first bytes; a pair
 * that does not match is refused before either writer is called. Both writers return the same kind
 * of result, from which the entries left out are reported and the exit code is chosen.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "core/file_identity.h"
#include "jox_pak/command_inputs.h"
#include "jox_pak/pack_notes.h"
#include "jox_pak/verbs.h"
#include "paklib/formats/archive_to_pack.h"
#include "paklib/formats/pack_to_zip.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"

namespace jox_pak {
namespace {

// The name is a copy, lowered in ASCII only, so "A.PK3" ends in ".pk3". The ending itself must be
// given in lower case.
bool EndsWith(std::string name, const std::string& ending) {
  std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

// "pak" or "zip": --to, else the output's name.
std::string TargetFormat(const CommandLine& line, const std::string& out) {
  if (line.convertTo) return *line.convertTo;
  if (EndsWith(out, ".pak")) return "pak";
  if (EndsWith(out, ".pk3") || EndsWith(out, ".zip")) return "zip";
  throw paklib::Failure(paklib::ExitCode::Usage, "convert: " + paklib::ShownName(out) +
                                                     " ends in neither .pak, .pk3 nor .zip; say --to pak or --to zip");
}

bool IsPack(paklib::OpenFile& file) {
  uint8_t magic[4] = {};
  // Checked first, so that a file too short to hold the magic counts as no pack instead of being
  // read past its end.
  if (file.Info().size < sizeof magic) return false;
  file.ReadExact(magic, sizeof magic, 0);
  return std::memcmp(magic, core::kPackMagic.data(), sizeof magic) == 0;
}

}  // namespace

// A pack to a zip-based pack, or any archive libarchive reads to a pack.
paklib::ExitCode RunConvert(const VerbContext& context) {
  context.ExpectOperands(2, 2);
  const CommandLine& line = context.line;
  const std::string& inName = line.operands[0];
  const std::string& outName = line.operands[1];
  const std::string format = TargetFormat(line, outName);
  paklib::OpenFile in = paklib::OpenFile::ForReading(context.files, inName);
  // Compares file identities, not names, so another path to the input is caught too. It must come
  // before the writers, which are given the output name.
  if (const auto out = IdentityOf(context.files, outName); out && core::IsOpenPack(*out, in.Info().identity))
    throw paklib::Failure(paklib::ExitCode::Refused, "convert: " + paklib::ShownName(outName) + " is " +
                                                         paklib::ShownName(inName) +
                                                         " itself; the input is never changed: name a new file");
  const bool fromPack = IsPack(in);
  paklib::formats::Conversion result;
  if (format == "zip") {
    if (!fromPack)
      throw paklib::Failure(paklib::ExitCode::Usage, "convert: " + paklib::ShownName(inName) +
                                                         " is no pack; a zip is made of a pack (.pak)");
    const paklib::PackContents pack = paklib::ReadPack(in);
    paklib::formats::ZipOptions options;
    options.store = line.store;
    // Without --level the default held by ZipOptions stays.
    options.level = line.level.value_or(options.level);
    result = paklib::formats::WritePackAsZip(context.files, in, pack, outName, options, line.strict, context.console);
  } else {
    if (fromPack)
      throw paklib::Failure(paklib::ExitCode::Usage, "convert: " + paklib::ShownName(inName) +
                                                         " is a pack already; a pack is made of a zip or another archive");
    // Refused rather than ignored, since neither option has an effect on a pack.
    if (line.store || line.level)
      throw paklib::Failure(paklib::ExitCode::Usage, "convert: --store and --level say how a zip is written");
    result = paklib::formats::WriteArchiveAsPack(context.files, in, outName, line.strict, context.console);
  }
  // Without --strict the conversion went on past these entries, and the message says so. With it
  // the line gives only the reason, and the summary below tells that nothing was written.
  for (const std::string& left : result.leftOut)
    context.console.Error(paklib::ShownName(inName) + ": " + left + (line.strict ? "" : "; left out"));
  if (!result.written) {
    context.console.Error("convert: " + std::to_string(result.leftOut.size()) + " entries cannot go into " +
                          (format == "zip" ? "a zip" : "a pack") + "; with --strict nothing was written");
    return paklib::ExitCode::Findings;
  }
  if (format == "pak") NoteEntryCount(context.console, outName, result.entries);
  // A file was written here, but entries left out still give Findings, so that a script can tell a
  // partial conversion from a full one.
  return result.leftOut.empty() ? paklib::ExitCode::Ok : paklib::ExitCode::Findings;
}

}  // namespace jox_pak
