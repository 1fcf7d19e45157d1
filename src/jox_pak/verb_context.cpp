/*
 * Checks a verb's operand count and gathers what follows the pack name: first the remaining
 * operands, then the names of the --from list. NameArguments builds on Arguments and turns each
 * string into pack bytes, as NameExcludes does with the patterns. They work on copies, so the
 * command line keeps its own text.
 */
#include "jox_pak/name_list.h"
#include "jox_pak/verbs.h"

namespace jox_pak {

void VerbContext::ExpectOperands(size_t min, size_t max) const {
  const size_t n = line.operands.size();
  if (n >= min && n <= max) return;
  throw paklib::Failure(paklib::ExitCode::Usage, line.verb + ": " + (n < min ? "too few" : "too many") +
                                                     " operands (jox-pak " + line.verb + " --help says what it takes)");
}

std::vector<std::string> VerbContext::Arguments() const {
  std::vector<std::string> arguments;
  // Without the guard, begin() + 1 on an empty vector would lie past its end.
  if (!line.operands.empty()) arguments.assign(line.operands.begin() + 1, line.operands.end());
  if (line.from) {
    // One stream cannot supply both, so this is refused before the list is read.
    if (*line.from == "-" && !line.operands.empty() && line.operands[0] == "-")
      throw paklib::Failure(paklib::ExitCode::Usage,
                            line.verb + ": the pack and the --from list cannot both be standard input");
    const std::vector<std::string> listed = ReadNameList(*line.from, line.null);
    arguments.insert(arguments.end(), listed.begin(), listed.end());
  }
  return arguments;
}

std::vector<std::string> VerbContext::NameExcludes() const {
  std::vector<std::string> excludes = line.excludes;
  for (std::string& pattern : excludes) pattern = names.ToPack(pattern);
  return excludes;
}

std::vector<std::string> VerbContext::NameArguments() const {
  std::vector<std::string> arguments = Arguments();
  for (std::string& argument : arguments) argument = names.ToPack(argument);
  return arguments;
}

}  // namespace jox_pak
