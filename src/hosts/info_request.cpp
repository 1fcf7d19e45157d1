/*
 * Answers a request for help or the version with text and leaves the printing to the caller. An
 * empty result means that nothing was asked and the program should start. A file with the same
 * name as the option wins over the option.
 */
#include "hosts/info_request.h"

#include <filesystem>
#include <system_error>

namespace hosts {
namespace {

// A raw string, so line breaks and spaces are printed as they stand here; it must not contain a
// closing parenthesis directly followed by a double quote. Exit codes 64 and 74 repeat constants
// in the launcher and have to change with them.
constexpr const char* kUsage = R"(Usage: jox PACK
       jox --help | --version

Browses and edits PACK, a Quake-style PACK archive (.pak), full screen in an
80x25 text screen: in the terminal, in a desktop window (JOX_HOST=window) or
headless for scripts (JOX_HOST=headless). Only the first argument counts.

Keys on the main screen:
  Up, Down          scroll the list; the highlight moves where it cannot
  Left, Right       move the highlight within the page
  PgUp, PgDn        the page before, the page after
  Home, End         the first page, the last page
  F1  extract the highlighted entry into the current directory
  F2  extract every entry into a directory you name, flat or with the paths
      their names hold
  F3  remove the highlighted entry from the pack (at once, no undo)
  F4  insert a file as a new last entry under a name you type (at once)
  F5  show a picture (.lmp) or text screen (.bin), play a sound (.wav)
  F6  figures about the pack
  F7  rebuild the pack into a new, compact file of a name you type
  F8  rename or move the highlighted entry (50 characters at most)
  Esc end JOX        Ctrl-C  Ctrl-Break, which ends JOX too

Exit codes:
  0    normal end (Esc)
  1    no argument
  2    the pack file does not exist
  3    not a pack
  4    more than 950 entries
  64   a bad setting, a terminal or desktop JOX cannot use, or a damaged
       jox file (said on standard error before anything starts)
  74   an output (screen snapshots, audio file, standard output) not
       written in full (said on standard error)
  255  after Ctrl-Break
  any other: a run-time error, reported as "Runtime error N at SSSS:OOOO."
       (N may also be 2 to 5; that line tells it from the codes above)

Settings: JOX_HOST, JOX_KEYS, JOX_SCREEN, JOX_AUDIO_OUT, JOX_MEMORY, BLASTER;
the README says what each does.
)";

bool IsFile(const std::string& name) {
  std::error_code error;
  // The link itself is looked at, so a link whose target is gone still counts as existing, and so
  // does a directory. An error other than "not found" also counts as existing, and the error
  // argument keeps the call from throwing.
  return std::filesystem::symlink_status(name, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string InfoAsked(const std::vector<std::string>& arguments) {
  // The count is tested first, because arguments[0] exists only when there is an argument.
  if (arguments.size() != 1 || IsFile(arguments[0])) return {};
  if (arguments[0] == "--help") return kUsage;
  // JOX_VERSION has to be a string literal, as it is joined with its neighbours at compile time.
  if (arguments[0] == "--version") return "jox " JOX_VERSION "\n";
  return {};
}

}  // namespace hosts
