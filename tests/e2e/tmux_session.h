// A detached tmux session running a plain shell, for driving the real
// program in a real terminal: type into it, read the pane back.
#pragma once
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/shell.h"

inline std::string RunCommand(const std::string& command) { return jox_test::RunShell(command).out; }

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string LineContaining(const std::string& screen, const std::string& text) {
  for (const std::string& line : Lines(screen))
    if (line.find(text) != std::string::npos) return line;
  return {};
}

class TmuxSession {
 public:
  TmuxSession(int width, int height, const std::filesystem::path& directory)
      : socket_("jox-e2e-" + std::to_string(getpid())) {
    Tmux("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " -c '" +
         directory.string() + "' 'env PS1=\"$ \" bash --norc --noprofile'");
    socketPath_ = Tmux("display-message -p '#{socket_path}'");
    if (!socketPath_.empty() && socketPath_.back() == '\n') socketPath_.pop_back();
  }
  // The server leaves its socket behind.
  ~TmuxSession() {
    Tmux("kill-server");
    if (socketPath_.starts_with("/")) ::unlink(socketPath_.c_str());
  }

  // Without the user's configuration (-f /dev/null): the pane is tmux's own.
  std::string Tmux(const std::string& arguments) const {
    return RunCommand("tmux -f /dev/null -L " + socket_ + " " + arguments + " 2>&1");
  }
  void Type(const std::string& text) const {
    Tmux("send-keys -l '" + text + "'");
    Tmux("send-keys Enter");
  }
  // Types a shell command into a cleared pane: the pane is emptied before
  // the command is typed, so nothing an earlier command printed can answer a
  // later WaitFor.
  void Command(const std::string& text) const {
    Tmux("send-keys -R");
    Tmux("clear-history");
    Type(text);
  }
  void Keys(const std::string& names) const { Tmux("send-keys " + names); }
  void Resize(int width, int height) const {
    Tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
  }
  std::string Screen() const { return Tmux("capture-pane -p"); }
  std::string ColouredScreen() const { return Tmux("capture-pane -e -p"); }

  // Waits until the pane shows `text`; false after thirty seconds (a loaded
  // machine running the sanitizer build can be that slow).
  bool WaitFor(const std::string& text) const {
    return WaitUntil([&](const std::string& screen) { return screen.find(text) != std::string::npos; });
  }
  bool WaitUntil(const std::function<bool(const std::string&)>& ready) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ready(Screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string socket_;
  std::string socketPath_;
};
