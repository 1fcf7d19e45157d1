#include <optional>
#include <string>
#include <vector>

#include "jox_pak/pack_operand.h"
#include "jox_pak/verbs.h"
#include "paklib/name_text.h"
#include "paklib/pack_checks.h"
#include "paklib/pack_contents.h"

namespace jox_pak {
namespace {

std::string Text(const std::string& packName, const paklib::PackContents* pack,
                 const std::vector<paklib::Finding>& findings, size_t faults, bool quiet) {
  const std::string shownPack = paklib::ShownName(packName);
  std::string out;
  for (const paklib::Finding& finding : findings) {
    if (quiet && !finding.fault) continue;
    out += shownPack + ": ";
    if (finding.entry != 0)
      out += "entry " + std::to_string(finding.entry) + " (" +
             paklib::ShownName(paklib::EntryName(pack->entries[finding.entry - 1])) + "): ";
    out += std::string(finding.fault ? "" : "note: ") + finding.message + "\n";
  }
  if (!quiet) {
    out += shownPack + ": ";
    if (pack) out += std::to_string(pack->entries.size()) + (pack->entries.size() == 1 ? " entry, " : " entries, ");
    out += faults == 0 ? "no faults\n" : std::to_string(faults) + (faults == 1 ? " fault\n" : " faults\n");
  }
  return out;
}

std::string Json(const std::string& packName, const paklib::PackContents* pack,
                 const std::vector<paklib::Finding>& findings, size_t faults) {
  std::string out = "{\"pack\":" + paklib::JsonString(paklib::ShownName(packName));
  // One schema whatever was found: a file that is no pack holds no entries.
  out += ",\"entries\":" + std::to_string(pack ? pack->entries.size() : 0);
  out += std::string(",\"ok\":") + (faults == 0 ? "true" : "false") + ",\"findings\":[";
  for (size_t k = 0; k < findings.size(); ++k) {
    const paklib::Finding& finding = findings[k];
    out += std::string(k > 0 ? "," : "") + "\n{\"kind\":" + paklib::JsonString(finding.kind);
    if (finding.entry != 0)
      out += ",\"entry\":" + std::to_string(finding.entry) +
             ",\"name\":" + paklib::JsonString(paklib::ShownName(paklib::EntryName(pack->entries[finding.entry - 1])));
    out += ",\"fault\":" + std::string(finding.fault ? "true" : "false") +
           ",\"message\":" + paklib::JsonString(finding.message) + "}";
  }
  return out + "\n]}\n";
}

}  // namespace

// A pack that does not open is reported as the one finding "pack"; the
// exit code tells it apart (NotAPack, else Findings when anything is wrong).
paklib::ExitCode RunCheck(const VerbContext& context) {
  context.ExpectOperands(1, 1);
  const std::string& packName = context.line.operands[0];
  paklib::OpenFile file = OpenPackToRead(context, packName);
  std::optional<paklib::PackContents> pack;
  std::vector<paklib::Finding> findings;
  paklib::ExitCode code = paklib::ExitCode::Ok;
  try {
    pack = paklib::ReadPack(file);
    findings = paklib::CheckPack(*pack);
  } catch (const paklib::Failure& failure) {
    if (failure.Code() != paklib::ExitCode::NotAPack) throw;
    const std::string what = failure.what();
    findings.push_back({"pack", 0, what.substr(what.find(": ") + 2), true});
    code = paklib::ExitCode::NotAPack;
  }
  size_t faults = 0;
  for (const paklib::Finding& finding : findings) faults += finding.fault ? 1 : 0;
  if (code == paklib::ExitCode::Ok && faults > 0) code = paklib::ExitCode::Findings;
  const paklib::PackContents* contents = pack ? &*pack : nullptr;
  context.console.Result(context.line.json
                             ? Json(packName, contents, findings, faults)
                             : Text(packName, contents, findings, faults, context.line.verbosity == Verbosity::Quiet));
  return code;
}

}  // namespace jox_pak
