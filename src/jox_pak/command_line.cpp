#include "jox_pak/command_line.h"

#include <algorithm>
#include <map>

#include "paklib/failure.h"

namespace jox_pak {
namespace {

enum Option { kJson = 1, kFlat = 2, kDirectory = 4, kFrom = 8, kAs = 16 };

struct Verb {
  std::string name;
  int options;
};

const std::vector<Verb>& Verbs() {
  static const std::vector<Verb> verbs = {
      {"list", kJson},     {"info", kJson},           {"check", kJson},          {"extract", kDirectory | kFlat},
      {"cat", 0},          {"create", kDirectory | kFrom}, {"add", kDirectory | kFrom | kAs}, {"remove", 0},
      {"rename", 0},       {"rebuild", 0},
  };
  return verbs;
}

const std::map<std::string, std::string>& Aliases() {
  static const std::map<std::string, std::string> aliases = {
      {"ls", "list"}, {"t", "list"}, {"x", "extract"}, {"c", "create"},
      {"a", "add"},   {"rm", "remove"}, {"mv", "rename"}, {"i", "info"},
  };
  return aliases;
}

[[noreturn]] void Fail(const std::string& message) { throw paklib::Failure(paklib::ExitCode::Usage, message); }

const Verb& FindVerb(const std::string& word) {
  std::string name = word;
  if (const auto alias = Aliases().find(word); alias != Aliases().end()) name = alias->second;
  for (const Verb& verb : Verbs())
    if (verb.name == name) return verb;
  Fail("unknown verb '" + word + "' (jox-pak --help lists them)");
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

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  const Verb* verb = nullptr;
  bool optionsEnded = false;
  const auto allowed = [&](int option, const std::string& spelling) {
    if (verb == nullptr || (verb->options & option) == 0)
      Fail("option " + spelling + (verb ? " does not go with " + verb->name : " comes before any verb"));
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // The value of an option: "--from=FILE", "-CDIR" or the next word.
    const auto value = [&](const std::string& spelling, size_t glued) -> std::string {
      if (word.size() > glued) return word.substr(glued + (word[glued] == '=' ? 1 : 0));
      if (i + 1 >= arguments.size()) Fail("option " + spelling + " needs a value");
      return arguments[++i];
    };
    const auto is = [&](const std::string& longName) {
      return word == longName || word.rfind(longName + "=", 0) == 0;
    };
    if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
      if (verb == nullptr) {
        verb = &FindVerb(word);
        line.verb = verb->name;
      } else {
        line.operands.push_back(word);
      }
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "-q" || word == "--quiet") {
      line.verbosity = Verbosity::Quiet;
    } else if (word == "-v" || word == "--verbose") {
      line.verbosity = Verbosity::Verbose;
    } else if (word == "-h" || word == "--help") {
      line.help = true;
    } else if (word == "--version") {
      line.version = true;
    } else if (word == "--json") {
      allowed(kJson, word);
      line.json = true;
    } else if (word == "--flat") {
      allowed(kFlat, word);
      line.flat = true;
    } else if (word.rfind("-C", 0) == 0 || is("--directory")) {
      allowed(kDirectory, "-C");
      line.directory = value("-C", word.rfind("-C", 0) == 0 ? 2 : 11);
    } else if (is("--from")) {
      allowed(kFrom, "--from");
      line.from = value("--from", 6);
    } else if (is("--as")) {
      allowed(kAs, "--as");
      line.as = value("--as", 4);
    } else {
      Fail("unknown option " + word + (verb ? " for " + verb->name : ""));
    }
  }
  return line;
}

}  // namespace jox_pak
