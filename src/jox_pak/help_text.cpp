#include <map>
#include <string>

#include "jox_pak/verbs.h"

namespace jox_pak {
namespace {

const char kToolHelp[] = R"(Usage: jox-pak [-q|-v] VERB [OPTION...] PACK [ARGUMENT...]
Lists, extracts, creates and changes Quake-style PACK archives (.pak).

Verbs (short forms in brackets):
  list PACK [--json]                 entries: number, name, size, offset, type  [ls, t]
  info PACK [--json]                 size, true size, entries, directory position, counts  [i]
  check PACK [--json]                what is wrong with the pack; exit 1 when anything is
  extract PACK [-C DIR] [--flat] [NAME|PREFIX/...]   entries to files  [x]
  cat PACK NAME                      one entry to standard output
  create PACK [-C DIR] [--from FILE|-] PATH...       a new pack of files and folders  [c]
  add PACK [-C DIR] [--from FILE|-] PATH... [--as NAME]   adds or replaces entries  [a]
  remove PACK NAME|PREFIX/...        removes entries  [rm]
  rename PACK OLD NEW                gives an entry another name  [mv]
  rebuild PACK [NEW]                 a compact copy, or the pack compacted in place

Options:
  -q, --quiet     nothing but errors     -v, --verbose   each name as it is processed
  -h, --help      this text, or a verb's (jox-pak VERB --help)
  --version       the version

Every change to a pack leaves, whatever happens, the old pack or the new one;
new packs appear under their name only when complete and on the disk.
Exit codes: 0 done; 1 check found faults, or entries were not extracted;
2 bad command line; 3 not a pack, or too damaged for the verb; 4 a file could
not be read or written; 5 a name missing, refused or too long, or a pack
larger than the format holds.
)";

const std::map<std::string, std::string>& VerbHelp() {
  static const std::map<std::string, std::string> help = {
      {"list", R"(Usage: jox-pak list PACK [--json]
Lists the entries: number, name, size, offset and type, as the full-screen
program shows them. Names are shown byte for byte; control bytes, bytes that
are not UTF-8 and '\' itself are written as \xHH and \\. With --json, one
object: {"pack", "entries": [{"number", "name", "name_hex", "size", "offset",
"type"}]}, where name_hex holds the name's bytes exactly.
)"},
      {"info", R"(Usage: jox-pak info PACK [--json]
The pack information page of the full-screen program: file size, true size (a
compact copy's), what a rebuild would free, entries, directory position ("End
of File" when it lies behind all data) and the counts of sounds, graphics,
demos, maps and 3D models.
)"},
      {"check", R"(Usage: jox-pak check PACK [--json]
Checks the header, the directory's bounds, that every entry lies inside the
file, overlaps of entries with each other, the header or the directory,
duplicate names and names that extraction would refuse, and notes names
without a terminating zero, more than 950 entries (the full-screen
program's limit) and bytes behind the directory and all data that belong to
no entry (what an interrupted change leaves; the next change or a rebuild
reclaims them). Exit 0 when nothing is wrong, 1 when anything is, 3 when the file is
no pack at all. With --json: {"pack", "entries", "ok", "findings": [{"kind",
"entry", "name", "fault", "message"}]}.
)"},
      {"extract", R"(Usage: jox-pak extract PACK [-C DIR] [--flat] [NAME|PREFIX/...]
Writes entries to files below DIR (default: the current directory), in the
directories their names hold, or all side by side under their bare names with
--flat. Without names, every entry; a name ending in '/' takes everything
below it. Nothing is written outside DIR: names that would lead out are
refused, no symbolic link below DIR is followed (an entry whose way meets one
is refused), and an existing file that is the pack itself is never written.
Refused entries are named and the others written; the exit code is then 1.
)"},
      {"cat", R"(Usage: jox-pak cat PACK NAME
Writes the entry NAME (the first of that name) to standard output.
)"},
      {"create", R"(Usage: jox-pak create PACK [-C DIR] [--from FILE|-] PATH...
Makes a new pack of the files and folders named, relative to DIR (default:
the current directory); folders are walked in byte order of their names, so
the same tree gives the same pack. Entry names are the paths below DIR with
'/'. --from reads further paths from FILE, one a line, or from standard input
with '-'. A name longer than 56 bytes, or one that extraction would refuse,
stops the command before anything is written. PACK appears only when complete
and on the disk; a file of that name is replaced.
)"},
      {"add", R"(Usage: jox-pak add PACK [-C DIR] [--from FILE|-] PATH... [--as NAME]
Adds files and folders as create takes them; an entry of the same name is
replaced. --as gives the one file added another name. The pack is changed so
that any failure, crash or kill leaves it old or new, never in between.
)"},
      {"remove", R"(Usage: jox-pak remove PACK NAME|PREFIX/...
Removes the entries named (a name ending in '/' takes everything below it).
The data stays in the file until a rebuild.
)"},
      {"rename", R"(Usage: jox-pak rename PACK OLD NEW
Gives the entry OLD the name NEW, which must not be taken.
)"},
      {"rebuild", R"(Usage: jox-pak rebuild PACK [NEW]
Writes a compact copy: header, every entry's data in directory order, then the
directory. Without NEW the copy replaces PACK in one step once it is complete
and on the disk.
)"},
  };
  return help;
}

}  // namespace

std::string HelpText(const std::string& verb) {
  const auto found = VerbHelp().find(verb);
  return found == VerbHelp().end() ? kToolHelp : found->second;
}

std::string VersionText() { return "jox-pak " JOX_VERSION "\n"; }

}  // namespace jox_pak
