#include "hosts/real_time_host.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace hosts {

void RealTimeHost::Run(machine::Machine& m, const std::function<void()>& program) {
  BeforeRun();
  if (audio_) audio_->Start(m);
  // The CPU thread starts with the host's signals blocked, so that they reach
  // the host's threads only and never interrupt the program's calls.
  runner_.Start(program, hostSignals_);
  try {
    Loop(m);
  } catch (const std::exception& e) {
    // The host cannot show the program: end it as Ctrl-Break would.
    GiveScreenBack();
    runner_.EndAfterFailure(m, e);
  }
  runner_.Join();
  if (audio_) audio_->Stop();
  GiveScreenBack();
  AfterRun();
  std::fflush(stdout);
  runner_.RethrowFailure();
}

void RealTimeHost::Loop(machine::Machine& m) {
  for (;;) {
    AwaitEvents(m);
    Handover h = runner_.Collect();
    PrintConsoleText(h.echo);
    Update(m, std::move(h.frame));
    runner_.Keys().MoveInto(m.Keys());
    if (h.programEnded) return;
  }
}

}  // namespace hosts
