/*
 * Turns the argument words into one CommandLine, driven by two tables: the verbs, each with a mask
 * of the option bits it accepts, and the options, each with its spellings, its bit and a setter.
 * ParseCommandLine goes through the words once from left to right; the first word that is no
 * option picks the verb, and later options are tested against that verb's mask before their setter
 * runs. CheckCombinations then judges the finished line as a whole. Whatever is wrong leaves
 * through Fail as a Usage failure. The tables are built on first use and never change, so pointers
 * and references into them stay valid.
 */
#include "jox_pak/command_line.h"

#include <algorithm>
#include <map>

#include "core/shown_name.h"
#include "paklib/failure.h"

namespace jox_pak {
namespace {

// The options a verb takes, one bit each.
enum Option {
  kJson = 1 << 0,
  kFlat = 1 << 1,
  kDirectory = 1 << 2,
  kFrom = 1 << 3,
  kAs = 1 << 4,
  kNames = 1 << 5,
  kNull = 1 << 6,
  kWildcards = 1 << 7,
  kExclude = 1 << 8,
  // One bit can let in several spellings: this one covers --keep-old-files, --skip-old-files and
  // --overwrite. They set the same field, so the last one given wins.
  kOldFiles = 1 << 9,
  kStrip = 1 << 10,
  kToStdout = 1 << 11,
  kNoCreate = 1 << 12,
  kDryRun = 1 << 13,
  kPng = 1 << 14,       // pictures as PNG files
  // Apart from kPng because extract and cat take it while create and add do not.
  kPngOut = 1 << 15,    // ... and how they are written
  kConvert = 1 << 16,
  kForeground = 1 << 17,
  kMountOptions = 1 << 18,
  kLazy = 1 << 19,
};

struct Verb {
  std::string name;
  // The Option bits joined with |; an option whose bit is not in here is refused for the verb.
  int options;
};

// A new option needs its bit here as well as its row in Options(), or ParseCommandLine refuses it.
// The order is the one VerbNames() passes on.
const std::vector<Verb>& Verbs() {
  static const std::vector<Verb> verbs = {
      {"list", kJson | kNames | kNull | kWildcards},
      {"info", kJson},
      {"check", kJson},
      {"extract", kDirectory | kFlat | kWildcards | kExclude | kFrom | kNull | kOldFiles | kStrip | kToStdout | kPng | kPngOut},
      {"cat", kWildcards | kFrom | kNull | kPng | kPngOut},
      {"create", kDirectory | kFrom | kNull | kExclude | kDryRun | kPng},
      {"add", kDirectory | kFrom | kNull | kAs | kExclude | kNoCreate | kDryRun | kPng},
      {"remove", kWildcards | kFrom | kNull | kDryRun},
      {"rename", kDryRun},
      {"rebuild", kDryRun},
      {"convert", kConvert},
      {"mount", kForeground | kMountOptions},
      {"unmount", kLazy},
  };
  return verbs;
}

// Looked up once, not repeatedly: the right-hand side must be a name in Verbs(), never another
// alias.
const std::map<std::string, std::string>& Aliases() {
  static const std::map<std::string, std::string> aliases = {
      {"ls", "list"}, {"t", "list"}, {"x", "extract"}, {"c", "create"},
      {"a", "add"},   {"rm", "remove"}, {"mv", "rename"}, {"i", "info"}, {"umount", "unmount"},
  };
  return aliases;
}

// Being noreturn lets functions such as FindVerb end in it without returning a value.
[[noreturn]] void Fail(const std::string& message) { throw paklib::Failure(paklib::ExitCode::Usage, message); }

// The alias is replaced first, so "ls" gives the row of "list" and the rest of the code compares
// full names only. The message quotes the word as it was typed.
const Verb& FindVerb(const std::string& word) {
  std::string name = word;
  if (const auto alias = Aliases().find(word); alias != Aliases().end()) name = alias->second;
  for (const Verb& verb : Verbs())
    if (verb.name == name) return verb;
  Fail("unknown verb '" + core::ShownName(word) + "' (jox-pak --help lists them)");
}

size_t Count(const std::string& spelling, const std::string& text) {
  // At most nine digits, so the largest count is 999999999 and std::stoul cannot overflow. Signs,
  // spaces and an empty text are refused too.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    Fail("option " + spelling + " takes a count, not '" + core::ShownName(text) + "'");
  return static_cast<size_t>(std::stoul(text));
}

std::string ConvertTarget(const std::string& spelling, const std::string& text) {
  if (text != "pak" && text != "zip") Fail("option " + spelling + " takes pak or zip, not '" + core::ShownName(text) + "'");
  return text;
}

int Level(const std::string& spelling, const std::string& text) {
  // The size is tested first, so an empty text is refused before text[0] is looked at.
  if (text.size() != 1 || text[0] < '1' || text[0] > '9')
    Fail("option " + spelling + " takes a deflate level from 1 to 9, not '" + core::ShownName(text) + "'");
  return text[0] - '0';
}

// Appends, so several -o options add up. Empty words are dropped: "a,,b" is cut at 0, 2 and 3 into
// "a", "" and "b", and gives two options. A comma at the end leaves one last empty word, dropped
// the same way.
void SplitMountOptions(CommandLine& line, const std::string& words) {
  size_t start = 0;
  for (size_t comma = words.find(','); ; comma = words.find(',', start)) {
    const std::string word = words.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!word.empty()) line.mountOptions.push_back(word);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// One option: its spellings (a short one may be empty), the verb option it
// belongs to (0: any verb, or before one), whether it takes a value, and
// what it sets.
struct OptionSpec {
  std::string shortName;
  std::string longName;
  int bit;
  bool takesValue;
  // A plain function pointer, so the setters cannot capture anything. The spelling is passed for
  // messages about a bad value; the value is empty when takesValue is false.
  void (*set)(CommandLine& line, const std::string& spelling, const std::string& value);
};

// The first row that matches a word wins. A repeated option overwrites its earlier value, except
// --exclude and -o, which collect theirs.
const std::vector<OptionSpec>& Options() {
  static const std::vector<OptionSpec> options = {
      {"-q", "--quiet", 0, false, [](CommandLine& l, const std::string&, const std::string&) { l.verbosity = Verbosity::Quiet; }},
      {"-v", "--verbose", 0, false, [](CommandLine& l, const std::string&, const std::string&) { l.verbosity = Verbosity::Verbose; }},
      {"-h", "--help", 0, false, [](CommandLine& l, const std::string&, const std::string&) { l.help = true; }},
      {"", "--version", 0, false, [](CommandLine& l, const std::string&, const std::string&) { l.version = true; }},
      {"", "--raw-names", 0, false, [](CommandLine& l, const std::string&, const std::string&) { l.rawNames = true; }},
      {"", "--json", kJson, false, [](CommandLine& l, const std::string&, const std::string&) { l.json = true; }},
      {"", "--flat", kFlat, false, [](CommandLine& l, const std::string&, const std::string&) { l.flat = true; }},
      {"-C", "--directory", kDirectory, true, [](CommandLine& l, const std::string&, const std::string& v) { l.directory = v; }},
      {"-T", "--from", kFrom, true, [](CommandLine& l, const std::string&, const std::string& v) { l.from = v; }},
      {"", "--files-from", kFrom, true, [](CommandLine& l, const std::string&, const std::string& v) { l.from = v; }},
      {"", "--as", kAs, true, [](CommandLine& l, const std::string&, const std::string& v) { l.as = v; }},
      {"-1", "--names", kNames, false, [](CommandLine& l, const std::string&, const std::string&) { l.names = true; }},
      {"-0", "--null", kNull, false, [](CommandLine& l, const std::string&, const std::string&) { l.null = true; }},
      {"", "--no-wildcards", kWildcards, false, [](CommandLine& l, const std::string&, const std::string&) { l.wildcards = false; }},
      {"", "--wildcards", kWildcards, false, [](CommandLine& l, const std::string&, const std::string&) { l.wildcards = true; }},
      {"", "--exclude", kExclude, true, [](CommandLine& l, const std::string&, const std::string& v) { l.excludes.push_back(v); }},
      {"-k", "--keep-old-files", kOldFiles, false, [](CommandLine& l, const std::string&, const std::string&) { l.oldFiles = paklib::OldFiles::Refuse; }},
      {"", "--skip-old-files", kOldFiles, false, [](CommandLine& l, const std::string&, const std::string&) { l.oldFiles = paklib::OldFiles::Keep; }},
      {"", "--overwrite", kOldFiles, false, [](CommandLine& l, const std::string&, const std::string&) { l.oldFiles = paklib::OldFiles::Replace; }},
      {"", "--strip-components", kStrip, true, [](CommandLine& l, const std::string& s, const std::string& v) { l.stripComponents = Count(s, v); }},
      {"-O", "--to-stdout", kToStdout, false, [](CommandLine& l, const std::string&, const std::string&) { l.toStdout = true; }},
      {"", "--no-create", kNoCreate, false, [](CommandLine& l, const std::string&, const std::string&) { l.noCreate = true; }},
      {"-n", "--dry-run", kDryRun, false, [](CommandLine& l, const std::string&, const std::string&) { l.dryRun = true; }},
      {"", "--png", kPng, false, [](CommandLine& l, const std::string&, const std::string&) { l.png = true; }},
      {"", "--palette", kPng, true, [](CommandLine& l, const std::string&, const std::string& v) { l.palette = v; }},
      {"", "--transparent", kPngOut, false, [](CommandLine& l, const std::string&, const std::string&) { l.transparent = true; }},
      {"", "--to", kConvert, true, [](CommandLine& l, const std::string& s, const std::string& v) { l.convertTo = ConvertTarget(s, v); }},
      {"", "--store", kConvert, false, [](CommandLine& l, const std::string&, const std::string&) { l.store = true; }},
      {"", "--level", kConvert, true, [](CommandLine& l, const std::string& s, const std::string& v) { l.level = Level(s, v); }},
      {"", "--strict", kConvert, false, [](CommandLine& l, const std::string&, const std::string&) { l.strict = true; }},
      {"-f", "--foreground", kForeground, false, [](CommandLine& l, const std::string&, const std::string&) { l.foreground = true; }},
      {"-o", "--options", kMountOptions, true, [](CommandLine& l, const std::string&, const std::string& v) { SplitMountOptions(l, v); }},
      {"-z", "--lazy", kLazy, false, [](CommandLine& l, const std::string&, const std::string&) { l.lazy = true; }},
  };
  return options;
}

// Options that say nothing together, or nothing without another.
void CheckCombinations(const CommandLine& line) {
  const auto refuse = [](const std::string& what) { Fail(what); };
  // With list, --null is a form of the listing and stands alone; with the other verbs that take
  // it, it only describes the --from list.
  if (line.null && !line.from && line.verb != "list") refuse("--null says how the --from list is separated; give --from FILE too");
  if (line.flat && line.stripComponents) refuse("--strip-components does not go with --flat (a flat name has no folders)");
  // The value is tested, not whether an option was given: --overwrite sets Replace and so passes
  // together with -O.
  if (line.toStdout && (line.directory || line.oldFiles != paklib::OldFiles::Replace))
    refuse("-O writes to standard output; -C, -k and --skip-old-files say nothing then");
  if (line.json && (line.names || line.null)) refuse("--json and -1/-0 are two forms of the list; give one");
  if (line.as && !line.excludes.empty()) refuse("--as names the one file added; --exclude says nothing then");
  if ((line.palette || line.transparent) && !line.png) refuse("--palette and --transparent say how pictures become PNG; give --png too");
  // Concerns extract only, the one verb that takes both options.
  if (line.png && line.toStdout) refuse("--png writes files; with -O use cat --png");
  if (line.store && line.level) refuse("--store keeps entries as they are; --level says nothing then");
}

}  // namespace

const std::vector<std::string>& VerbNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Verb& verb : Verbs()) out.push_back(verb.name);
    return out;
  }();
  return names;
}

// Aliases work here too, and an unknown verb fails. Options with bit 0 are left out, as they
// belong to no verb in particular.
std::vector<std::string> OptionSpellings(const std::string& verb) {
  const Verb& found = FindVerb(verb);
  std::vector<std::string> spellings;
  for (const OptionSpec& option : Options()) {
    if (option.bit == 0 || (found.options & option.bit) == 0) continue;
    if (!option.shortName.empty()) spellings.push_back(option.shortName);
    spellings.push_back(option.longName);
  }
  return spellings;
}

bool WritesDataOut(const CommandLine& line) {
  // Comes first because a dry run of create with "-" as the pack writes no pack to standard
  // output.
  if (line.dryRun) return false;
  return line.verb == "cat" || (line.verb == "extract" && line.toStdout) ||
         (line.verb == "create" && !line.operands.empty() && line.operands[0] == "-");
}

// The order of words matters: "-q list" is accepted, but "--json list" fails because no verb is
// known yet to allow --json. A line without a verb is returned with its verb unset by this
// function.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  const Verb* verb = nullptr;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // A lone "-" and an empty word count as operands, as does everything after "--". Since this
    // test comes before the one for "--", a second "--" is an operand as well.
    if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
      if (verb == nullptr) {
        verb = &FindVerb(word);
        line.verb = verb->name;
      } else {
        line.operands.push_back(word);
      }
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    // "--from=FILE", "-CDIR" or the value in the next word.
    const OptionSpec* found = nullptr;
    std::string spelling;
    // Set but empty differs from not set: "--from=" gives an empty value and does not take the
    // next word.
    std::optional<std::string> glued;
    for (const OptionSpec& option : Options()) {
      // Exact spellings are tried first, then the glued forms, for options with a value only:
      // "--from=a" is cut after 7 characters to "a", and "-Cout" after 2 to "out". So "--json=1"
      // and bundled flags such as "-qv" match nothing and are unknown.
      if (word == option.longName || (!option.shortName.empty() && word == option.shortName)) {
        spelling = word;
      } else if (option.takesValue && word.rfind(option.longName + "=", 0) == 0) {
        spelling = option.longName;
        glued = word.substr(option.longName.size() + 1);
      } else if (option.takesValue && !option.shortName.empty() && word.rfind(option.shortName, 0) == 0) {
        spelling = option.shortName;
        glued = word.substr(option.shortName.size());
      } else {
        continue;
      }
      found = &option;
      break;
    }
    if (found == nullptr) Fail("unknown option " + core::ShownName(word) + (verb ? " for " + verb->name : ""));
    if (found->bit != 0 && (verb == nullptr || (verb->options & found->bit) == 0))
      Fail("option " + spelling + (verb ? " does not go with " + verb->name : " comes before any verb"));
    std::string value;
    if (found->takesValue) {
      if (glued) {
        value = *glued;
      } else {
        if (i + 1 >= arguments.size()) Fail("option " + spelling + " needs a value");
        // The next word is taken whatever it looks like, even "--" or another option; advancing i
        // keeps the loop from reading it again.
        value = arguments[++i];
      }
    }
    found->set(line, spelling, value);
  }
  // Only after the last word, since the options of a pair may come in either order.
  CheckCombinations(line);
  return line;
}

}  // namespace jox_pak
