// What the hosts that show the machine in real time (terminal, window) share:
// the program on the CPU thread, audio through SDL, and the order in which a
// run starts and ends. A host supplies one turn of its loop and how it gives
// the user's screen back.
#pragma once
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include "hosts/cpu_thread.h"
#include "hosts/host.h"
#include "hosts/sdl_audio.h"
#include "machine/frame.h"

namespace hosts {

class RealTimeHost : public Host {
 public:
  machine::TimeMode Time() const final { return machine::TimeMode::Real; }
  machine::Frontend& Front() final { return runner_; }
  bool PlaysAudio() const final { return audio_ != nullptr; }

  // Starts the audio and the CPU thread (the host's signals blocked there),
  // runs the host's loop until the program has ended, stops the audio, gives
  // the screen back and rethrows what the program threw. When the host cannot
  // show the program any more, it gives the screen back first and ends the
  // program as Ctrl-Break does, so that its end shows on the user's screen.
  void Run(machine::Machine& m, const std::function<void()>& program) final;

 protected:
  // `hostSignals`: the signals the CPU thread leaves to the host's threads.
  explicit RealTimeHost(const sigset_t& hostSignals) : hostSignals_(hostSignals) {}

  // Any thread: makes the host thread's wait (in AwaitEvents) return soon.
  virtual void Wake() = 0;
  // Host thread, before the CPU thread starts and after it has ended.
  virtual void BeforeRun() {}
  virtual void AfterRun() {}
  // One turn of the loop, in two halves: wait for the user or a wake and
  // handle what the user did; then show what the CPU thread handed over (its
  // newest frame, if any) and take what else is due.
  virtual void AwaitEvents(machine::Machine& m) = 0;
  virtual void Update(machine::Machine& m, std::optional<machine::Frame> frame) = 0;
  // Gives the user's screen back as it was; may be called more than once.
  virtual void GiveScreenBack() = 0;

  CpuThread& Runner() { return runner_; }

  std::unique_ptr<SdlAudio> audio_;  // null: no audio device

 private:
  void Loop(machine::Machine& m);

  const sigset_t hostSignals_;
  CpuThread runner_{[this] { Wake(); }};
};

}  // namespace hosts
