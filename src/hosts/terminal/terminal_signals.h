// Signals while the terminal host runs. Every signal that would end, stop
// or resize the process reaches the host thread through the wake pipe, so
// the terminal is given back (or taken again) before anything else happens;
// a fault restores the terminal from its handler and then ends the process.
#pragma once
#include <signal.h>
#include <termios.h>

#include <string>

namespace hosts {

enum class SignalAction {
  Break,    // SIGINT: Ctrl-Break
  Resize,   // SIGWINCH
  Suspend,  // SIGTSTP: give the terminal back and stop
  Resume,   // SIGCONT: take the terminal again
  End,      // everything else that ends a process by default
};
SignalAction ActionOf(int number);

// The signals routed to the host thread; every other thread blocks them.
sigset_t HostSignals();

class SignalRoute {
 public:
  SignalRoute() = default;
  ~SignalRoute() { Release(); }
  SignalRoute(const SignalRoute&) = delete;
  SignalRoute& operator=(const SignalRoute&) = delete;

  // Writes the number of each host signal into `fd` as one byte. A signal
  // that was ignored when the program started (nohup, a shell without job
  // control) stays ignored.
  void Catch(int fd);
  void Release();
  // Whether SIGTSTP was not ignored at the start (Ctrl-Z may stop us).
  bool CanStop() const { return canStop_; }
  // Stops the process group as SIGTSTP's default does and returns once it
  // is continued.
  void StopHere();

 private:
  bool caught_ = false;
  bool canStop_ = true;
};

// While the terminal is full screen: what a fault handler writes to `fd`
// to leave full screen, and the terminal mode to put back. Clear: nothing.
void SetFaultRestore(int fd, const std::string& leaveText, const termios& shellMode);
void ClearFaultRestore();

}  // namespace hosts
