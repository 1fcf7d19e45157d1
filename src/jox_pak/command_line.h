// The command line: `jox-pak [-q|-v] VERB [OPTION...] OPERAND...`. The
// options -q, -v, -h/--help may stand anywhere; "--" ends the options.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "paklib/extraction_target.h"

namespace jox_pak {

enum class Verbosity { Quiet, Normal, Verbose };

struct CommandLine {
  std::string verb;  // the full verb name; empty when none was given
  std::vector<std::string> operands;
  std::optional<std::string> directory;  // -C DIR
  std::optional<std::string> from;       // --from/-T FILE: a list of names ("-": standard input)
  std::optional<std::string> as;         // --as NAME
  std::vector<std::string> excludes;     // --exclude PATTERN, each
  std::optional<size_t> stripComponents; // --strip-components N
  // What extraction does with a file that was there before the run:
  // -k/--keep-old-files refuses the entry, --skip-old-files keeps the file.
  paklib::OldFiles oldFiles = paklib::OldFiles::Replace;
  bool json = false;
  bool flat = false;
  bool rawNames = false;  // --raw-names: entry names byte for byte, not CP437
  bool names = false;      // -1/--names: list prints names only
  bool null = false;       // -0/--null: names end with a zero byte (list's output, the --from list)
  bool wildcards = true;   // entry arguments are patterns unless --no-wildcards
  bool noCreate = false;   // add refuses a missing pack
  bool dryRun = false;     // -n: say what would change, change nothing
  bool toStdout = false;   // extract -O
  bool png = false;          // pictures as PNG files (out of a pack) and from them (into one)
  bool transparent = false;  // --transparent: colour 255 transparent in the PNG written
  std::optional<std::string> palette;    // --palette FILE
  std::optional<std::string> convertTo;  // convert --to pak|zip
  bool store = false;                    // convert --store
  std::optional<int> level;              // convert --level N
  bool strict = false;                   // convert --strict: nothing unless every entry goes
  bool foreground = false; // mount -f
  std::vector<std::string> mountOptions;  // mount -o, each word of each
  bool lazy = false;       // unmount -z
  bool help = false;
  bool version = false;
  Verbosity verbosity = Verbosity::Normal;
};

// Fails with a Usage failure that says what is wrong.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Whether the verb writes data on standard output (cat, extract -O,
// create -), so that what -v says goes to standard error.
bool WritesDataOut(const CommandLine& line);

// The spellings of the options a verb takes besides -q, -v, -h and
// --version, in the order of the option table.
std::vector<std::string> OptionSpellings(const std::string& verb);

// The verbs, in the order the help lists them.
const std::vector<std::string>& VerbNames();

}  // namespace jox_pak
