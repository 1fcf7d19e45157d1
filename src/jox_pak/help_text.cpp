/*
 * Holds the answers to --help and --version as ready strings; nothing here prints. HelpText looks
 * a verb up in the map that VerbHelp builds on its first call, and a name without an entry gets
 * the general text, kToolHelp. A verb's text is its own body, for some verbs followed by the
 * pieces kPatterns, kFrom and kPalette, so that a rule several verbs share is worded once. The map
 * is the one piece of shared state and does not change once built. The texts are plain data: when
 * a verb gains an option or changes an exit code or a limit, the wording has to be changed here by
 * hand.
 */
#include <map>
#include <string>

#include "jox_pak/verbs.h"

namespace jox_pak {
namespace {

// A raw literal: what stands between the opening and closing marks is the text as shown, with its
// column blanks, line ends and backslashes. The text starts on the line of the opening mark so
// that no blank line comes first. A closing bracket directly followed by a double quote ends the
// literal, wherever it stands: a phrase such as ("a (b)") would cut the text short and break the
// build, while ("-") is harmless, since there the quote comes before the bracket. The bracketed
// short forms, such as ls and t, are shown to the user here but are no keys of VerbHelp.
const char kToolHelp[] = R"(Usage: jox-pak [-q|-v] VERB [OPTION...] PACK [ARGUMENT...]
Lists, extracts, creates and changes Quake-style PACK archives (.pak), and
converts them to and from zip-based packs (.pk3, .zip).

Verbs (short forms in brackets):
  list PACK [-1|-0|--json] [PATTERN...]   entries: number, name, size, offset, type  [ls, t]
  info PACK [--json]                 size, true size, entries, directory position, counts  [i]
  check PACK [--json]                what is wrong with the pack; exit 1 when anything is
  extract PACK [-C DIR] [--flat] [-O] [PATTERN|PREFIX/...]   entries to files  [x]
  cat PACK PATTERN|PREFIX/...        entries to standard output, in pack order
  create PACK [-C DIR] [-T FILE|-] PATH...   a new pack of files and folders  [c]
  add PACK [-C DIR] [-T FILE|-] PATH... [--as NAME]   adds or replaces entries  [a]
  remove PACK PATTERN|PREFIX/...     removes entries  [rm]
  rename PACK OLD NEW                gives an entry another name  [mv]
  rebuild PACK [NEW]                 a compact copy, or the pack compacted in place
  convert IN OUT [--to pak|zip]      a pack to .pk3/.zip, or a .zip/.7z/.tar.gz/.rar to a pack
  mount PACK DIR [-f] [-o ro]        the pack as a folder, read and write (FUSE)
  unmount DIR [-z]                   ends a mount once every change is on the disk  [umount]

PACK "-" is standard input (list, info, check, cat, extract, rebuild - NEW)
or standard output (create); a file named "-" is "./-".
Entry arguments are shell patterns ('*' also matches '/'), or exact names
with --no-wildcards; PREFIX/ takes a folder. jox-pak VERB --help says each
verb's options: -1/-0, --from/-T, --null, --exclude, -k, --skip-old-files,
--strip-components, -O, -n/--dry-run, --no-create, --png (pictures as PNG
files out of a pack with extract and cat, and back in with create and add).

Options:
  -q, --quiet     nothing but errors     -v, --verbose   each name as it is processed
  -h, --help      this text, or a verb's (jox-pak VERB --help)
  --version       the version
  --raw-names     entry names byte for byte, not as CP437 (older jox-pak)

A pack's names are CP437 bytes, as the full-screen program reads them; on the
command line, in file names and in output they are UTF-8, so both programs
give the same name for the same bytes. A name of a pack that is given twice
means its first entry, as quakespasm reads it.

Every change to a pack leaves, whatever happens, the old pack or the new one;
new packs appear under their name only when complete and on the disk.
Exit codes: 0 done; 1 check found faults, or entries were not extracted;
2 bad command line; 3 not a pack, or too damaged for the verb; 4 a file could
not be read or written (a change that fails before it is made leaves the old
entries, one that fails on the write that makes it the old or the new ones,
as the message says; a full disk or a file-size limit also cut the pack back
to its old length); 5 a name missing, refused or too long, a pattern that
matched nothing, or a pack larger than the format holds; 6 the change was
made, but a step after it failed: it may not survive a power failure, or the
file keeps bytes it no longer needs (the message says which);
7 mount: FUSE is missing or not allowed here.
)";

// What every verb that takes entry arguments says of them, and of --from.
constexpr char kPatterns[] =
    "Entry arguments are shell patterns, matched against the whole name as\n"
    "fnmatch does without FNM_PATHNAME: '*' and '?' also match '/', [...] is a\n"
    "class, '\\' quotes the next character; a name equal to the argument is\n"
    "taken too. An argument ending in '/' takes every entry below that folder.\n"
    "--no-wildcards takes every argument literally (--wildcards, the default,\n"
    "takes them as patterns). An argument that takes nothing is named (exit\n"
    "5); the others are still done.\n";
// Appended to the texts of extract, cat, create, add and remove. It is kept out of list, where -0
// ends the names written, not the arguments read. Where kPatterns is used too it comes before this
// piece, and kPalette comes after it; each piece ends with a line end, so they join in any order
// without running two lines together. This is an ordinary literal, unlike the verb bodies, so a
// line end has to be written as an escape and a line without one would run into the next. What an
// empty list means is left to the verb: extract says so in its own body, because without arguments
// it takes every entry.
constexpr char kFrom[] =
    "-T FILE, --from FILE (--files-from FILE) reads further arguments from\n"
    "FILE, one a line (a CR before the line end is dropped), or from standard\n"
    "input with '-'; with --null (-0) they are ended by zero bytes instead (as\n"
    "find -print0 writes them).\n";

// What the verbs that take --png say of pictures and their palette.
constexpr char kPalette[] =
    "The palette is the pack's own gfx/palette.lmp when it has one, else the\n"
    "768-byte file --palette FILE names (256 x red, green, blue, as\n"
    "gfx/palette.lmp holds them), else the full-screen program's as its viewer\n"
    "shows it (each component's low six bits, scaled by 255/63).\n";

// Maps the full name of a verb to its whole help text. The map is made inside the function, so it
// costs nothing in a run that never asks for help, and it cannot be used before it is built, even
// from the initialiser of another global. A verb added to the program needs a key here and a line
// in kToolHelp; without the key nothing fails, but its help silently becomes the general text.
// Keys are compared byte for byte, so case matters and a short form such as "rm" is not found.
const std::map<std::string, std::string>& VerbHelp() {
  // Entries with shared pieces wrap their body in std::string because two character arrays cannot
  // be added. One wrap is enough: + works from the left, so body + kPatterns is already a string
  // when kFrom is added to it. Bodies that stand alone need no wrap, as they convert when the pair
  // is made. Backslashes differ between the two sorts of literal: the raw body of list prints both
  // characters of \\, while the same two in kPatterns print as one. Moving a sentence from one
  // sort to the other means changing its escapes. The map sorts its keys, so the order written
  // here has no effect, and of a key written twice only one text would be kept.
  static const std::map<std::string, std::string> help = {
      {"list", std::string(R"(Usage: jox-pak list PACK [-1|-0|--json] [--no-wildcards] [PATTERN...]
Lists the entries: number, name, size, offset and type, as the full-screen
program shows them. Names are shown as UTF-8, each CP437 byte as its
character; '\' itself is written as \\ (with --raw-names, control bytes and
bytes that are not UTF-8 as \xHH). With -1 (--names), the exact names only,
which every verb takes, one a line; with -0 (--null), each ended by a zero
byte. With --json, one object: {"pack", "entries": [{"number", "name",
"name_hex", "size", "offset", "type"}]}, where name is the exact name and
name_hex holds the name's bytes. With patterns, only the entries they take.
PACK "-" reads the pack from standard input as a stream (the directory alone
is kept).
)") + kPatterns},
      {"info", R"(Usage: jox-pak info PACK [--json]
The pack information page of the full-screen program: file size, true size (a
compact copy's), what a rebuild would free, entries, directory position ("End
of File" when it lies behind all data) and the counts of sounds, graphics,
demos, maps and 3D models. PACK "-" reads the pack from standard input as a
stream (the directory alone is kept).
)"},
      {"check", R"(Usage: jox-pak check PACK [--json]
Checks the header, the directory's bounds, that every entry lies inside the
file, overlaps of entries with each other, the header or the directory,
and names that extraction would refuse; notes duplicate names (quakespasm
and jox-pak read the first entry of a name, darkplaces and PhysicsFS the
last), names whose bytes are UTF-8 (probably stored by an older jox-pak),
more than 950 entries (the full-screen program's limit), bytes behind the
directory and all data that belong to no entry (what an interrupted change
leaves; the next change or a rebuild reclaims them) and names a mount does
not show (an empty or "." level, a name that is also a folder); warns of
names without a terminating zero (a game engine cannot open them). Exit 0
when nothing is wrong, 1 when anything is, 3 when the file is no pack at all.
With --json,
the same keys whatever is found: {"pack", "entries", "ok", "findings":
[{"kind", "entry", "name", "fault", "warning", "message"}]} ("entries" is 0
for a file that is no pack; a finding about the whole pack has entry 0 and
name ""). PACK "-" reads the pack from standard input as a stream (the
directory alone is kept).
)"},
      {"extract", std::string(R"(Usage: jox-pak extract PACK [-C DIR] [--flat] [-O] [PATTERN|PREFIX/...]
Writes entries to files below DIR (-C DIR, --directory DIR; default: the
current directory), in the directories their names hold, or all side by side
under their bare names with --flat. Without arguments, every entry. Nothing is
written outside DIR: names that would lead out are refused, no symbolic link
below DIR is followed (an entry whose way meets one is refused), and an
existing file that is the pack itself is never written. Refused entries are
named and the others written; the exit code is then 1. A file that was there
before is replaced (--overwrite, the default); with -k (--keep-old-files) it
is kept and the entry named as not extracted (exit 1); with --skip-old-files
it is kept without a word. Of a name the pack holds more than once the first
entry is written, the one every reader takes, and each later one is named as
not written (exit 0). Two other entries that land on one file (--flat of a/x
and b/x, or names made one by --strip-components) write the first; the later
one is named as skipped (exit 1). --exclude PATTERN (again for more) leaves
out the entries it matches, or whose folders it matches. --strip-components
N drops the first N folders of each name; entries of N levels or fewer are
left out.
-O (--to-stdout) writes the entries' data to standard output instead, in pack
order. PACK "-" reads the pack from standard input, kept meanwhile in a
nameless file in $TMPDIR (or /tmp).
A --from list that names nothing extracts nothing.
--png writes pictures as PNG files: a .lmp picture (width and height above 0,
8 + width x height bytes) as NAME.lmp.png, an indexed PNG, in place of the
entry; a 256-colour .pcx as NAME.pcx.png with its own palette; a WAD2 .wad as
it is, and beside it a folder NAME.wad.d of one PNG for each picture lump
(qpic, miptex, the 128 x 128 conchars). Everything else, and a picture that
cannot be read (noted), is written as it is. --transparent makes colour 255
transparent in the PNG files.
)") + kPatterns + kFrom + kPalette},
      {"cat", std::string(R"(Usage: jox-pak cat PACK PATTERN|PREFIX/... [-T FILE|-] [--null] [--no-wildcards]
Writes the entries taken to standard output, back to back in pack order. Of
a duplicated name only the first entry is written (the later ones are
noted). PACK "-" reads the pack from standard input, kept meanwhile in a
nameless file in $TMPDIR (or /tmp). --png writes each .lmp or .pcx picture as
an indexed PNG instead (as extract --png does; --transparent makes colour 255
transparent); an entry that is no such picture is named and left out (exit 1).
)") + kPatterns + kFrom + kPalette},
      {"create", std::string(R"(Usage: jox-pak create PACK [-C DIR] [-T FILE|-] [--null] [--exclude PATTERN] [-n] PATH...
Makes a new pack of the files and folders named, relative to DIR (-C DIR,
--directory DIR; default: the current directory); folders are walked in byte
order of their names, so the same tree gives the same pack. Entry names are
the paths below DIR with '/'. A name longer than 55 bytes (a game engine
needs room for the terminating zero), one that is not UTF-8 or has a
character CP437 lacks, or one that extraction would refuse, stops the command
before anything is written. PACK
appears only when complete and on the disk; a file of that name is replaced.
PACK "-" writes the pack to standard output (never to a terminal): the sizes
are taken first, and a file whose size has changed when it is read stops the
command (exit 4) with the pack written incomplete. --exclude PATTERN (again
for more) leaves out the files whose names below DIR, or whose folders, it
matches (shell patterns, '*' also matching '/'). -n (--dry-run) says each
entry it would add ("add NAME") and writes nothing.
--png turns NAME.lmp.png into the picture NAME.lmp and NAME.pcx.png into the
PCX picture NAME.pcx: an indexed PNG by its indices (a PCX keeps the PNG's
palette), a true-colour PNG by the nearest colour of the palette for each
pixel (the least (dr^2 + dg^2 + db^2), the lowest index of equal ones);
pixels less than half opaque become colour 255. A picture larger than the
full-screen viewer shows (320 x 200) is converted, with a note. Other files
go in as they are. A NAME.wad.d folder of PNG files is not turned back into
a .wad: its files are left out, with a note. A .lmp exported with extract
--png comes back byte for byte.
)") + kFrom + kPalette},
      {"add", std::string(R"(Usage: jox-pak add PACK [-C DIR] [-T FILE|-] [--null] [--exclude PATTERN] [-n] PATH... [--as NAME]
Adds files and folders as create takes them (below -C DIR, --directory DIR);
an entry of the same name is replaced (the first, if there are more), so add
never makes a second entry of a name. --as gives the one file added another
name. The pack is changed so that any failure, crash or kill leaves it old or
new, never in between. A missing PACK is made as create makes it; --no-create
refuses it instead (exit 4). -n (--dry-run) says "add NAME" or "replace NAME"
for each and changes nothing. --png turns PNG files into pictures as create
--png does (NAME.lmp.png replaces the entry NAME.lmp); a NAME.wad.d folder is
not turned back into a .wad.
)") + kFrom + kPalette},
      {"remove", std::string(R"(Usage: jox-pak remove PACK PATTERN|PREFIX/... [-T FILE|-] [--null] [-n]
Removes the entries taken, every entry of a name the pack holds more than
once (the count is said). The directory is rewritten where it lies, so the
file never grows; the data stays in the file until a rebuild.
-n (--dry-run) says "remove NAME" for each and changes nothing.
)") + kPatterns + kFrom},
      {"rename", R"(Usage: jox-pak rename PACK OLD NEW [-n]
Gives the entry OLD (the first of that name) the name NEW, which must not be
taken and holds at most 55 bytes. -n (--dry-run)
says "rename OLD -> NEW" and changes nothing.
)"},
      {"rebuild", R"(Usage: jox-pak rebuild PACK [NEW] [-n]
Writes a compact copy: header, every entry's data in directory order, then the
directory. Without NEW the copy replaces PACK in one step once it is complete
and on the disk. A pack is never replaced through a symbolic link, whichever
name leads to it. PACK "-" reads the pack from standard input, into NEW.
-n (--dry-run) says the entries and the size now and after, and writes
nothing.
)"},
      {"mount", R"(Usage: jox-pak mount PACK DIR [-f] [-o ro]
Mounts the pack at the folder DIR through FUSE, so that any program reads and
changes its entries as files: the levels of the names are folders. The program
detaches once the mount is ready (-f, --foreground: it stays, and names on
standard error each call the pack cannot follow). -o ro (--options ro; rw is
the default) mounts read only; so does a pack that may not be written, or that
another program holds, and it says so. While mounted the pack is locked: jox
opens it read only, and the changing verbs of jox-pak refuse it.
Every change reaches the pack as an in-place change does: a kill at any
moment leaves each entry old or new. A changed file is committed when it is
closed or synced, and every rename, removal and unmount at once; at the
unmount the pack is compacted when more than a quarter of it is dead space.
What a pack cannot hold is refused at the call that meets it: a path of more
than 55 bytes (ENAMETOOLONG; editors' temporary names add some), a character
with no CP437 form (EILSEQ), a pack past 2 GiB (EFBIG), a full disk (ENOSPC,
the pack unchanged), links, devices and FIFOs (EPERM), extended attributes
(ENOTSUP). chmod, chown and times are taken and not kept, as on a FAT file
system mounted with "quiet": every file shows one mode and the pack's time.
Entries the mount cannot show as paths (later entries of a duplicated name, a
name that is also a folder, empty levels, names extraction refuses) stay as
they are and are named when it mounts.
Exit 7 when FUSE is missing: no /dev/fuse, no permission to open it, no
libfuse3.so.3 (loaded by mount alone), or (for a user other than root) no
fusermount3. A mount point left by a killed mount
("Transport endpoint is not connected") is named with the command that
clears it.
)"},
      {"unmount", R"(Usage: jox-pak unmount DIR [-z]
Unmounts a pack mounted at DIR and returns once its program has written every
change to the disk, released the pack and ended, so that jox-pak unmount m &&
jox-pak add p.pak x is safe. A mount in use (a file open in it, a shell in
it) is refused with "Device or resource busy" (exit 4); -z (--lazy) unmounts
it at once, and the pack is written when the last file in it closes.
What the mount's last steps say is said here (a compaction the disk has no
room for: every change is kept, exit 0); a failure of its last commit is
its exit code, and a mount killed before its end fails with exit 4.
fusermount3 -u DIR ends a mount cleanly too, without waiting. A mount point
left by a killed mount is cleared.
)"},
      {"convert", R"(Usage: jox-pak convert IN OUT [--to pak|zip] [--store|--level N] [--strict]
Converts a pack to a zip-based pack (.pk3, .zip), or a zip-based pack or any
archive libarchive reads (.7z, .tar, .tar.gz/.bz2/.xz/.zst, .rar) to a pack.
What OUT becomes goes by its ending (.pak; .pk3 or .zip), or by --to. IN is
never changed; OUT appears only when complete and on the disk, and a file of
that name is replaced.
To a zip: every entry in pack order, duplicated names included, deflated at
level 6 (--level N: 1 fastest to 9 smallest) or stored as they are
(--store). Names keep their bytes and the zip's UTF-8 flag stays clear: a
zip's legacy name set is CP437, as a pack's is, so an engine looks up the
same bytes. An entry of an empty name, or of one ending in '/' (a zip's
folder), is left out and named (exit 1; --strict: nothing is written).
To a pack: the files in the archive's order, duplicated names included;
folders are skipped. Zip names without the UTF-8 flag are taken as CP437
bytes, flagged ones converted from UTF-8 to CP437, other archives' names from
UTF-8; '\' separates folders as '/' does. An entry whose name a pack cannot
hold (more than 55 bytes, no CP437 form, refused as extraction refuses it),
an encrypted one, one of a compression method that cannot be read, and
anything that is no file are left out, each named (exit 1); with --strict
nothing is written then. Each duplicated name is noted: engines differ on
which entry of a name they read.
)"},
  };
  // The static map lives until the program ends, so the reference, and iterators taken from it,
  // stay good after the return. Handing out a copy instead would break HelpText, which calls this
  // function twice and compares an iterator from one call with the end from the other; that
  // comparison has a meaning only when both belong to the same map.
  return help;
}

}  // namespace

// Gives the text for `verb`, or the general text when the map has no such key. The empty string is
// no key either, so a caller without a verb can pass "" and get the general text. An unknown verb
// is not reported: the result looks the same as for "", so a caller that wants to refuse a
// mistyped verb has to check it itself. A short form has to be turned into the full name first:
// "extract" gives the text of extract, "x" the general one.
std::string HelpText(const std::string& verb) {
  const auto found = VerbHelp().find(verb);
  // The two arms differ in type, a character array and a std::string, so the array is converted
  // and the result is a new string in both cases. The caller owns it and may change it without
  // touching the map. The conversion takes the array up to its first zero byte, so a zero byte put
  // into kToolHelp would cut off the rest. The end test has to come before found->second, because
  // the end iterator points at no entry.
  return found == VerbHelp().end() ? kToolHelp : found->second;
}

// The three pieces are joined while compiling, which works only when JOX_VERSION is a macro that
// expands to a quoted string; a bare number there does not compile. With "1.2" the result would be
// "jox-pak 1.2" and a line end, so the caller adds none. The blank between the first literal and
// the macro name is needed: written without it, the name would be read as a suffix of the literal
// and not be expanded.
std::string VersionText() { return "jox-pak " JOX_VERSION "\n"; }

}  // namespace jox_pak
