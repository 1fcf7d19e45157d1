#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "jox_pak/pack_operand.h"
#include "jox_pak/verbs.h"
#include "paklib/name_text.h"
#include "paklib/pack_checks.h"
#include "paklib/pack_contents.h"

namespace jox_pak {
namespace {

// The findings of a pack, or the one finding that it does not open; made
// anew on each walk, never held.
class Findings {
 public:
  Findings(const paklib::PackContents* pack, std::optional<paklib::Finding> notAPack, const paklib::NameCoding& coding)
      : pack_(pack), notAPack_(std::move(notAPack)), coding_(coding) {
    if (pack_) check_.emplace(*pack_, coding_);
  }

  void ForEach(const std::function<void(const paklib::Finding&)>& report) const {
    if (notAPack_) report(*notAPack_);
    if (check_) check_->ForEachFinding(report);
  }
  // The shown name of the entry a finding is about, and its exact name.
  std::string NameOf(const paklib::Finding& finding) const {
    return coding_.Shown(paklib::EntryName(pack_->entries[finding.entry - 1]));
  }
  std::string ExactNameOf(const paklib::Finding& finding) const {
    return coding_.Exact(paklib::EntryName(pack_->entries[finding.entry - 1]));
  }
  const paklib::PackContents* Pack() const { return pack_; }

 private:
  const paklib::PackContents* pack_;
  std::optional<paklib::Finding> notAPack_;
  paklib::NameCoding coding_;
  std::optional<paklib::PackCheck> check_;
};

size_t Text(const std::string& packName, const Findings& findings, const VerbContext& context) {
  const bool quiet = context.line.verbosity == Verbosity::Quiet;
  const std::string shownPack = paklib::ShownName(packName);
  size_t faults = 0;
  findings.ForEach([&](const paklib::Finding& finding) {
    faults += finding.fault ? 1 : 0;
    if (quiet && !finding.fault) return;
    std::string out = shownPack + ": ";
    if (finding.entry != 0) out += "entry " + std::to_string(finding.entry) + " (" + findings.NameOf(finding) + "): ";
    context.console.Result(out + (finding.fault ? "" : finding.warning ? "warning: " : "note: ") + finding.message + "\n");
  });
  if (!quiet) {
    std::string out = shownPack + ": ";
    if (const paklib::PackContents* pack = findings.Pack())
      out += std::to_string(pack->entries.size()) + (pack->entries.size() == 1 ? " entry, " : " entries, ");
    out += faults == 0 ? "no faults\n" : std::to_string(faults) + (faults == 1 ? " fault\n" : " faults\n");
    context.console.Result(out);
  }
  return faults;
}

// Two walks: "ok" stands before the findings.
size_t Json(const std::string& packName, const Findings& findings, const VerbContext& context) {
  size_t faults = 0;
  findings.ForEach([&](const paklib::Finding& finding) { faults += finding.fault ? 1 : 0; });
  nlohmann::ordered_json head = {{"pack", paklib::ShownName(packName)}};
  // One schema whatever was found: a file that is no pack holds no entries.
  head["entries"] = findings.Pack() ? findings.Pack()->entries.size() : 0;
  head["ok"] = faults == 0;
  std::string text = head.dump();
  text.pop_back();  // the findings follow inside the object
  context.console.Result(text + ",\"findings\":[");
  bool first = true;
  findings.ForEach([&](const paklib::Finding& finding) {
    // A finding about the whole pack has entry 0 and an empty name.
    nlohmann::ordered_json item = {{"kind", finding.kind}, {"entry", finding.entry}};
    item["name"] = finding.entry != 0 ? findings.ExactNameOf(finding) : "";
    item["fault"] = finding.fault;
    item["warning"] = finding.warning;
    item["message"] = finding.message;
    context.console.Result((first ? "\n" : ",\n") + item.dump());
    first = false;
  });
  context.console.Result("\n]}\n");
  return faults;
}

}  // namespace

// A pack that does not open is reported as the one finding "pack"; the
// exit code tells it apart (NotAPack, else Findings when anything is wrong).
paklib::ExitCode RunCheck(const VerbContext& context) {
  context.ExpectOperands(1, 1);
  const std::string& packName = context.line.operands[0];
  paklib::OpenFile file = OpenPackToRead(context, packName, PackUse::Directory);
  std::optional<paklib::PackContents> pack;
  std::optional<paklib::Finding> notAPack;
  try {
    pack = paklib::ReadPack(file);
  } catch (const paklib::Failure& failure) {
    if (failure.Code() != paklib::ExitCode::NotAPack) throw;
    const std::string what = failure.what();
    notAPack = paklib::Finding{"pack", 0, what.substr(what.find(": ") + 2), true};
  }
  const Findings findings(pack ? &*pack : nullptr, notAPack, context.names);
  const size_t faults = context.line.json ? Json(packName, findings, context) : Text(packName, findings, context);
  if (notAPack) return paklib::ExitCode::NotAPack;
  return faults > 0 ? paklib::ExitCode::Findings : paklib::ExitCode::Ok;
}

}  // namespace jox_pak
