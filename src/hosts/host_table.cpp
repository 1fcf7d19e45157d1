/*
 * Turns a host name into a host through one table of names and factory functions. MakeHost settles
 * an empty name first, then calls the matching entry; HostNames lists the same table, so the error
 * message follows any entry added.
 */
#include "hosts/host_table.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/output_files.h"
#include "hosts/environment.h"
#include "core/shown_name.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/window/window_host.h"

namespace hosts {
namespace {

std::unique_ptr<Host> Headless(const std::string& pack) {
  const OutputFile screen{"JOX_SCREEN", Env("JOX_SCREEN"), OutputKind::Snapshots};
  const OutputFile audio{"JOX_AUDIO_OUT", Env("JOX_AUDIO_OUT"), OutputKind::Wav};
  // Runs before the host is made, so a refused name throws while no host exists yet.
  CheckOutputFiles(screen, audio, pack);
  return MakeHeadlessHost({Env("JOX_KEYS"), screen.path, stdout, audio.path});
}

// The pack goes unused here, but the parameter is needed to fit HostEntry::make.
std::unique_ptr<Host> Terminal(const std::string&) { return MakeTerminalHost(); }
std::unique_ptr<Host> Window(const std::string&) { return MakeWindowHost(); }

struct HostEntry {
  std::string_view name;
  std::unique_ptr<Host> (*make)(const std::string& pack);
};

constexpr HostEntry kHosts[] = {{"terminal", Terminal}, {"window", Window}, {"headless", Headless}};

}  // namespace

std::unique_ptr<Host> MakeHost(std::string_view name, const std::string& pack) {
  if (name.empty()) name = (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) ? "terminal" : "headless";
  for (const HostEntry& host : kHosts)
    if (host.name == name) return host.make(pack);
  throw std::invalid_argument("JOX_HOST must be " + HostNames() + ", not '" + core::ShownName(name) + "'");
}

std::string HostNames() {
  std::string names;
  constexpr size_t kCount = std::size(kHosts);
  for (size_t i = 0; i < kCount; ++i) {
    // Only the last name gets " or ": with three entries, i = 1 adds a comma and i = 2 gives
    // "terminal, window or headless".
    if (i > 0) names += i + 1 == kCount ? " or " : ", ";
    names += kHosts[i].name;
  }
  return names;
}

}  // namespace hosts
