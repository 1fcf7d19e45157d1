// The command line: `jox-pak [-q|-v] VERB [OPTION...] OPERAND...`. The
// options -q, -v, -h/--help may stand anywhere; "--" ends the options.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace jox_pak {

enum class Verbosity { Quiet, Normal, Verbose };

struct CommandLine {
  std::string verb;  // the full verb name; empty when none was given
  std::vector<std::string> operands;
  std::optional<std::string> directory;  // -C DIR
  std::optional<std::string> from;       // --from FILE
  std::optional<std::string> as;         // --as NAME
  bool json = false;
  bool flat = false;
  bool help = false;
  bool version = false;
  Verbosity verbosity = Verbosity::Normal;
};

// Fails with a Usage failure that says what is wrong.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The verbs, in the order the help lists them.
const std::vector<std::string>& VerbNames();

}  // namespace jox_pak
