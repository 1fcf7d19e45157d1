// Real engines run as dedicated servers, as readers of what we write.
#pragma once
#include <string>

namespace jox_test {

// The shell command that runs `engineAndArguments` (the engine's path and
// its arguments, quoted for the shell). Every dedicated server listens on
// the game's one UDP port and one started while another listens fails, so
// the runs of all tests take turns; each is cut off after a minute.
inline std::string GameServer(const std::string& engineAndArguments) {
  return "flock -w 600 /tmp/jox-game-server.lock timeout 60 " + engineAndArguments;
}

}  // namespace jox_test
